/*
 * Shows a ranking list and, in a bar of its own, the player's standing in it. SetupRankingData is
 * the way in: it hooks up the scroll listener and the rows' actions, hands the rows to the list,
 * then fills the bar from the player's entry. From then on OnScroll sizes the fade and shows or
 * hides the bar. Both decide by the list's own row count, which is up to date only after the list
 * was generated.
 */
#include "src/social/RankingPage.h"

#include <algorithm>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "src/framework/GameUtility.h"
#include "src/framework/StyledText.h"
#include "src/framework/ui/ImageChanger.h"
#include "src/network/PlayerDataController.h"
#include "src/social/LeadboardLoopItem.h"
#include "src/social/LeadboardLoopItemLoopScrollView.h"
#include "src/social/SocialPortrait.h"

namespace game {

void RankingPage::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<RankingPage>("RankingPage")
      .Reference("_allRankingLoopScrollView", &RankingPage::_allRankingLoopScrollView)
      .Reference("_myRankGroup", &RankingPage::_myRankGroup)
      .Reference("_playerImage", &RankingPage::_playerImage)
      .Reference("_playerName", &RankingPage::_playerName)
      .Reference("_startCountText", &RankingPage::_startCountText)
      .Reference("_rankingText", &RankingPage::_rankingText)
      .Reference("_rankIcon", &RankingPage::_rankIcon)
      .Reference("_alphaPanel", &RankingPage::_alphaPanel);
}

void RankingPage::SetupRankingData(const Rows& leadboardDatas) {
  LeadboardLoopItemLoopScrollView* view = _allRankingLoopScrollView.Get();
  if (view != nullptr) {
    view->Init();
    // The previous listener goes first, or each new setup would add another OnScroll call per
    // scroll step.
    view->onValueChanged.Remove(m_scrollListener);
    m_scrollListener = view->onValueChanged.Add(this, [this](ui::Vector2 p) { OnScroll(p); });
  }
  if (RequestFriendAction) {
    // The entries are the model's and outlive the panel: they reach it by reference.
    engine::Ref<RankingPage> self(this);
    for (const auto& entry : leadboardDatas) {
      if (entry)
        entry->NeedUpdatedAction = [self] {
          if (RankingPage* page = self.Get())
            page->ChangeNeedUpdatedValue(true);
        };
    }
  }
  if (view != nullptr)
    view->GenerateList(leadboardDatas, true);
  SetupMyRanking(leadboardDatas);
  // Has to follow GenerateList, since RowCount asks the view: 5 rows leave the fade as it is, 6
  // switch it on.
  if (RowCount() > kRowsInView)
    GameUtility::SetObjectActive(_alphaPanel, true);
}

// Never returns null, so the caller can use the result unchecked. A match is the list's own shared
// entry, not a copy, so changing it would change the row too; without a signed-in id the search is
// skipped and a new entry is made.
std::shared_ptr<LeadboardData> RankingPage::MyEntry(const Rows& list) {
  const auto& me = PlayerDataController::FirebaseUID();
  if (me) {
    auto own = std::find_if(list.begin(), list.end(),
                            [&](const auto& entry) { return entry && entry->Uid == *me; });
    if (own != list.end())
      return *own;
  }
  auto made = std::make_shared<LeadboardData>();
  made->Ranking = -1;
  made->FBId = PlayerDataController::FBID().value_or("");
  made->IconeString = PlayerDataController::SavedProfile();
  made->StarCount = PlayerDataController::StarCount();
  made->UserName = PlayerDataController::Name();
  return made;
}

void RankingPage::SetupMyRanking(const Rows& list) {
  const std::shared_ptr<LeadboardData> mine = MyEntry(list);
  if (ImageChanger* medal = _rankIcon.Get())
    medal->ShowImageIndex(mine->Ranking);
  if (StyledText* rank = _rankingText.Get())
    rank->SetText(LeadboardLoopItem::RankText(mine->Ranking));
  // A built-in portrait first, then the player's social picture, then the saved text.
  const bool builtin = mine->IconeString.rfind("pop", 0) == 0;
  // A picture text of "pop3" is used even when a social id exists. Any other text gives way to a
  // social id that is not empty, and is used itself when there is none.
  const std::string& portrait = !builtin && !mine->FBId.empty() ? mine->FBId : mine->IconeString;
  SocialPortrait::Show(*this, _playerImage.Get(), portrait, m_portraitRequest);
  if (ui::TextLabel* name = _playerName.Get())
    name->SetText(mine->UserName);
  if (StyledText* stars = _startCountText.Get())
    stars->SetText(std::to_string(mine->StarCount));
}

// At 0.5 the fade is 40 high. The bar hides only within the last hundredth of the way to 0 and
// only for a list longer than the view: at 0.005 it is hidden with 6 rows and stays with 5.
void RankingPage::OnScroll(ui::Vector2 position) {
  const float y = std::clamp(position.y, 0.0f, 1.0f);
  if (ui::Image* panel = _alphaPanel.Get()) {
    ui::RectTransform& rect = ui::RectOf(panel->GetGameObject());
    rect.SetSizeDelta({rect.GetSizeDelta().x, y * kFadeHeight});
  }
  GameUtility::SetObjectActive(_myRankGroup, !(y < 0.01f && RowCount() > kRowsInView));
}

// A missing view counts as no rows, so the bar is then never hidden by scrolling.
int RankingPage::RowCount() const {
  const LeadboardLoopItemLoopScrollView* view = _allRankingLoopScrollView.Get();
  return view != nullptr ? view->ItemTotalCount() : 0;
}

}  // namespace game
