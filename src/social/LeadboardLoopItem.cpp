/*
 * Draws one recycled ranking row and runs its button. A refresh fills the medal, rank, portrait,
 * name and stars from the current entry, then picks an action from the player's uid and the cached
 * friend, invitation and pending lists. That action decides the button's label, whether it can be
 * pressed and what a click does. A click either visits the friend through the friend page or sends
 * an invitation, whose answer is tied to the entry and not to the row.
 */
#include "src/social/LeadboardLoopItem.h"

#include <utility>

#include "platform/ui/Button.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "src/city/FriendCityManager.h"
#include "src/framework/AudioModule.h"
#include "src/framework/Extension.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameUtility.h"
#include "src/framework/StyledText.h"
#include "src/framework/ui/ImageChanger.h"
#include "src/network/GameDataModule.h"
#include "src/network/NetworkModule.h"
#include "src/network/PlayerDataController.h"
#include "src/social/FriendTabPage.h"
#include "src/social/SocialPortrait.h"

namespace game {

void LeadboardLoopItem::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<LeadboardLoopItem>("LeadboardLoopItem")
      .Reference("m_itemButton", &LeadboardLoopItem::m_itemButton)
      .Reference("_playerImage", &LeadboardLoopItem::_playerImage)
      .Reference("_playerName", &LeadboardLoopItem::_playerName)
      .Reference("_startCountText", &LeadboardLoopItem::_startCountText)
      .Reference("_rankingText", &LeadboardLoopItem::_rankingText)
      .Reference("_rankIcon", &LeadboardLoopItem::_rankIcon)
      .Reference("_actionBtn", &LeadboardLoopItem::_actionBtn)
      .Reference("_actionBtnText", &LeadboardLoopItem::_actionBtnText);
}

std::string LeadboardLoopItem::RankText(int32_t ranking) {
  if (ranking <= 0)
    return "-";
  return ranking >= 4 ? std::to_string(ranking) : std::string();
}

// The player's own row is "me" on either ranking, also when the player is missing from the
// friend list: a request to oneself is never offered.
LeadboardLoopItem::Action LeadboardLoopItem::ActionFor(const LeadboardData& row) {
  // The player's own uid must be present and not empty before it is compared, so a row with an
  // empty Uid is not taken for the player while that uid is missing.
  const auto& me = PlayerDataController::FirebaseUID();
  if (me && !me->empty() && row.Uid == *me)
    return Action::Me;
  // Friendship is tested before the requests, so a uid found in both the friend list and a request
  // list counts as a friend. Without a model neither test can succeed and the row falls through to
  // Add.
  const GameDataModule* model = GameCore::GameData();
  if (model != nullptr && model->CheckFriendListHasExist(row.Uid))
    return row.isAllRanking ? Action::Friend : Action::Visit;
  if (model != nullptr &&
      (model->CheckInvitationListHasExist(row.Uid) || model->CheckPendingListHasExist(row.Uid)))
    return Action::Pending;
  return Action::Add;
}

std::string_view LeadboardLoopItem::ActionLabelKey(Action action) {
  switch (action) {
    case Action::Me:
      return "^text_me";
    case Action::Friend:
      return "^text_friend";
    case Action::Visit:
      return "^text_visit";
    case Action::Pending:
      return "^text_pending";
    // Add leaves the switch and shares the return below it, which also gives a value outside the
    // enum a usable label.
    case Action::Add:
      break;
  }
  return "^text_add";
}

void LeadboardLoopItem::OnRefreshItem() {
  // A row without an entry keeps what it showed before.
  if (!m_data)
    return;
  const LeadboardData& row = *m_data;
  GameUtility::SetInteractable(_actionBtn.Get(), true);
  Extension::SetKey(_actionBtnText.Get(), "^text_add");
  if (ImageChanger* medal = _rankIcon.Get())
    medal->ShowImageIndex(row.Ranking);
  if (StyledText* rank = _rankingText.Get())
    rank->SetText(RankText(row.Ranking));
  SocialPortrait::Show(*this, _playerImage.Get(), row.IconeString, m_portraitRequest);
  if (ui::TextLabel* name = _playerName.Get())
    name->SetText(row.UserName);
  if (StyledText* stars = _startCountText.Get())
    stars->SetText(std::to_string(row.StarCount));
  ShowAction(ActionFor(row));
}

void LeadboardLoopItem::ShowAction(Action action) {
  ui::Button* button = _actionBtn.Get();
  // The label is set before the button is checked, so it follows the action even when the row has
  // no button.
  Extension::SetKey(_actionBtnText.Get(), ActionLabelKey(action));
  if (button == nullptr)
    return;
  // A reused row must not keep the previous player's click.
  button->onClick.RemoveAll();
  // Me, Friend and Pending keep their label but cannot be pressed, and no click is added for them
  // below.
  GameUtility::SetInteractable(button, action == Action::Visit || action == Action::Add);
  if (action == Action::Visit) {
    button->onClick.Add(this, [this] {
      // The manager, the page and the entry are looked up at the click, not when the row is drawn,
      // because each of them may be absent at that moment.
      FriendCityManager* manager = FriendCityManager::Instance();
      FriendTabPage* page = manager != nullptr ? manager->FriendPage.Get() : nullptr;
      if (page != nullptr && m_data)
        page->VisitRankingFriend(*m_data);
    });
  } else if (action == Action::Add) {
    button->onClick.Add(this, [this] { SendInvitation(); });
  }
}

void LeadboardLoopItem::SendInvitation() {
  if (!m_data)
    return;
  // The answer may come after the row shows another player: it calls this entry's action.
  std::shared_ptr<LeadboardData> entry = m_data;
  if (NetworkModule* network = GameCore::Network()) {
    // The callback holds its own shared pointer, which keeps the entry alive until the answer even
    // if the list has dropped it. The entry's action runs only on success and only if one was set.
    network->SendFriendInvitation(entry->Uid,
                                  NetworkModule::InvitationResult(*this, [entry](bool success) {
                                    if (success && entry->NeedUpdatedAction)
                                      entry->NeedUpdatedAction();
                                  }));
  }
  if (AudioModule* audio = GameCore::Audio())
    audio->PlaySFX(Enums::AudioClip::ButtonClick);
  // The row turns to pending without waiting for the answer, so a second tap cannot send the
  // request twice. The next refresh works out the label and the button again from the cached
  // lists.
  Extension::SetKey(_actionBtnText.Get(), "^text_pending");
  GameUtility::SetInteractable(_actionBtn.Get(), false);
}

}  // namespace game
