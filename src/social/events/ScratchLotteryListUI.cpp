/*
 * Runs the card list of one event, from opening through plays and repeated reads. Cards and rows
 * are matched by position: row i shows card i, and button handlers carry that index. A play asks
 * the server for a result and, on success, opens the card page with it; a purchase first leaves a
 * mark that a successful play uses up. The list is read again when the next-free countdown ends or
 * when the player returns from a played card. A failed read or play shows an alert whose button
 * closes the page.
 */
#include "src/social/events/ScratchLotteryListUI.h"

#include <string>

#include "platform/engine/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "src/framework/BoolArgs.h"
#include "src/framework/EventModule.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameUtility.h"
#include "src/framework/UIController.h"
#include "src/framework/ui/AlertPopup.h"
#include "src/framework/ui/PageDeclaration.h"
#include "src/framework/ui/UIModule.h"
#include "src/network/GameDataModule.h"
#include "src/network/NetworkModule.h"
#include "src/slot/shop/IAPProduct.h"
#include "src/social/events/EventImages.h"
#include "src/social/events/ScratchLotteryData.h"
#include "src/social/events/ScratchLotteryInfoUIData.h"
#include "src/social/events/ScratchLotteryItem.h"

namespace game {

namespace {

void Loading(bool open) {
  UIController* controller = UIController::Instance();
  if (controller == nullptr)
    return;
  if (open)
    controller->SetupLoadingPanel("^text_loading", false, false);
  else
    controller->CloseLoadingPanelNow();
}

// Decides which button a row shows, and whether a successful play uses up a purchase mark.
bool IsPaid(const ScratchLotteryListData& card) {
  return !card.IAPProductID.empty();
}

}  // namespace

ScratchLotteryListUI::ScratchLotteryListUI()
    : UIPageAnimator(UIPageType::ScratchLotteryListUI, UICloseMode::Destroy, UIPauseMode::Hide) {}

void ScratchLotteryListUI::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  auto declaration = registry.Declare<ScratchLotteryListUI>("ScratchLotteryListUI");
  PageDeclaration::Settings(declaration);
  declaration.Reference("_closeBtn", &ScratchLotteryListUI::_closeBtn)
      .Reference("_infoBtn", &ScratchLotteryListUI::_infoBtn)
      .Reference("_bgImage", &ScratchLotteryListUI::_bgImage)
      .Reference("_titleImage", &ScratchLotteryListUI::_titleImage)
      .TemplateField("_scratchLotteryItemTemplate",
                     &ScratchLotteryListUI::_scratchLotteryItemTemplate)
      .Reference("_scratchLotteryGroupRT", &ScratchLotteryListUI::_scratchLotteryGroupRT)
      .Reference("_updateTimerText", &ScratchLotteryListUI::_updateTimerText)
      .Reference("_endTimerText", &ScratchLotteryListUI::_endTimerText);
}

// The map is built on the first call and shared by all instances of the page, so a mark outlives
// the page that made it. The key is the event id and game id, the value the number of unplayed
// purchases.
std::map<std::pair<int32_t, int32_t>, int32_t>& ScratchLotteryListUI::PaidMarks() {
  static std::map<std::pair<int32_t, int32_t>, int32_t> marks;
  return marks;
}

int32_t ScratchLotteryListUI::PaidUnplayed(int32_t activityId, int32_t gameId) {
  auto it = PaidMarks().find({activityId, gameId});
  return it == PaidMarks().end() ? 0 : it->second;
}

void ScratchLotteryListUI::OnInit() {
  UIPageAnimator::OnInit();
  if (ui::Button* info = _infoBtn.Get())
    info->onClick.Add(this, [this] { OpenInfoUI(); });
  if (ui::Button* close = _closeBtn.Get())
    close->onClick.Add(this, [this] { CloseUI(); });
}

void ScratchLotteryListUI::OnOpen(const std::any& data) {
  UIPageAnimator::OnOpen(data);
  const auto* list = std::any_cast<std::shared_ptr<const CardList>>(&data);
  if (list == nullptr || *list == nullptr) {
    engine::Log::Error("ScratchLotteryListUI: opened without a card list");
    return;
  }
  // Copies the vector but shares the cards themselves with the list that was handed in.
  _scratchLotteryListDatas = **list;
  InitCommonData();
  MakeRows(_scratchLotteryListDatas.size());
  SetupScratchLottery();
}

// Gives null for an index outside the list, including the initial -1 of _playingScratchIndex, so
// callers test the result instead of the range.
const ScratchLotteryListData* ScratchLotteryListUI::Card(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= _scratchLotteryListDatas.size())
    return nullptr;
  return _scratchLotteryListDatas[static_cast<size_t>(index)].get();
}

// An empty list takes no ids and runs no countdowns.
void ScratchLotteryListUI::InitCommonData() {
  m_updateCountdown.Stop();
  m_endCountdown.Stop();
  m_refreshArmed = false;
  const ScratchLotteryListData* first = Card(0);
  if (first == nullptr) {
    for (ui::TextLabel* label : {_updateTimerText.Get(), _endTimerText.Get()}) {
      if (label != nullptr)
        label->SetText("");
    }
    return;
  }
  // The first card alone supplies the event id and both times for the whole page; the other cards'
  // times are not shown here.
  _activityID = first->ActivityID;
  if (GameDataModule* model = GameCore::GameData()) {
    auto activity = model->GetCertainActivityFromId(ActivityGameType::scratchLottery, _activityID);
    if (activity && activity->info) {
      EventImages::Load(_bgImage.Get(), activity->info->bgImage);
      EventImages::Load(_titleImage.Get(), activity->info->titleImage);
    }
  }
  _nextCanPlayTime = first->NextCanPlay;
  m_updateCountdown.Start(_nextCanPlayTime, _updateTimerText.Get());
  // A free card already due refreshes nothing: only a countdown seen running ends in a read.
  m_refreshArmed = m_updateCountdown.Remaining() > 0;
  _activityEndTime = first->ActivityEndTime;
  m_endCountdown.Start(_activityEndTime, _endTimerText.Get());
}

// Rows follow the card count: a refreshed list with more or fewer cards adds or drops rows.
void ScratchLotteryListUI::MakeRows(size_t count) {
  engine::GameObject* parent = _scratchLotteryGroupRT.Get();
  // Drops rows from the back so that the remaining ones keep their index: with 5 rows and 3 cards,
  // rows 3 and 4 go and rows 0 to 2 stay.
  while (_scratchLotteries.size() > count) {
    if (ScratchLotteryItem* row = _scratchLotteries.back().Get())
      engine::Destroy(row->GetGameObject());
    _scratchLotteries.pop_back();
  }
  while (_scratchLotteries.size() < count && parent != nullptr &&
         _scratchLotteryItemTemplate.IsValid()) {
    engine::GameObject& copy = engine::Instantiate(_scratchLotteryItemTemplate, *parent);
    auto* row = copy.GetComponent<ScratchLotteryItem>();
    // Leaving here matters: the row count would not grow, and the loop would go on making copies
    // without end.
    if (row == nullptr) {
      engine::Log::Error("ScratchLotteryListUI: the row template has no ScratchLotteryItem");
      engine::Destroy(copy);
      return;
    }
    _scratchLotteries.emplace_back(row);
  }
}

void ScratchLotteryListUI::SetupScratchLottery() {
  // Bounded by both sizes, because MakeRows can stop early and leave fewer rows than cards.
  for (size_t i = 0; i < _scratchLotteries.size() && i < _scratchLotteryListDatas.size(); ++i) {
    ScratchLotteryItem* row = _scratchLotteries[i].Get();
    const ScratchLotteryListData* card = _scratchLotteryListDatas[i].get();
    if (row == nullptr || card == nullptr)
      continue;
    EventImages::Load(row->BackgroundImage.Get(), card->LotteryBackgroundImage);
    EventImages::Load(row->CoverImage.Get(), card->LotteryCoverImage);
    EventImages::Load(row->FrameImage.Get(), card->LotteryFrameImage);
    const auto index = static_cast<int32_t>(i);
    // A bought card whose play failed plays again from the play button, without a purchase.
    const bool paidAlready = IsPaid(*card) && PaidUnplayed(card->ActivityID, card->GameID) > 0;
    if (IsPaid(*card) && !paidAlready) {
      if (IAPProduct* store = row->IAPPlayBtn.Get()) {
        // The purchase callback may run after the page is gone, so it holds a Ref and tests it
        // rather than keeping a bare pointer.
        engine::Ref<ScratchLotteryListUI> self(this);
        store->SetupIAPProduct(
            card->IAPProductID, "", "", nullptr, nullptr,
            [self, index] {
              if (ScratchLotteryListUI* page = self.Get())
                page->OnPurchasedCard(index);
            },
            "", false);
        GameUtility::SetObjectActive(store, true);
        store->SetBtnActive(card->CanPlay);
      }
      continue;
    }
    if (ui::Button* play = row->PlayBtn.Get()) {
      GameUtility::SetObjectActive(play, true);
      // Adds to the handlers already there, so a row that is set up again must go through
      // ResetScratchLottery first, or one tap would call several.
      play->onClick.Add(this, [this, index] { OnClickPlayBtn(index); });
      GameUtility::SetInteractable(play, card->CanPlay);  // a card still waiting shows dimmed
    }
  }
}

// Takes each row back to a neutral state with both buttons hidden and no play handler.
// SetupScratchLottery only switches buttons on, so without this a card that changed between store
// and play would show both.
void ScratchLotteryListUI::ResetScratchLottery() {
  for (const auto& entry : _scratchLotteries) {
    ScratchLotteryItem* row = entry.Get();
    if (row == nullptr)
      continue;
    if (IAPProduct* store = row->IAPPlayBtn.Get()) {
      store->ResetProduct();
      GameUtility::SetObjectActive(store, false);
    }
    if (ui::Button* play = row->PlayBtn.Get()) {
      play->onClick.RemoveAll();
      GameUtility::SetInteractable(play, true);
      GameUtility::SetObjectActive(play, false);
    }
  }
}

void ScratchLotteryListUI::OnUpdate() {
  // Ticks each frame while running, even during a read, so the label keeps moving; due is true
  // only when a running countdown reports its end.
  const bool due = m_updateCountdown.Running() && !m_updateCountdown.Tick();
  // Both flags are needed: m_playedSinceRead alone is already up before the card page covers this
  // one, and would start the read too early.
  if (!_isRequesting && !m_playing && m_playedSinceRead && m_leftForPlayedCard) {
    // Back from a played card: its row showed the turn just used ("00:00:00" for a free
    // card that was due); the read brings the real wait.
    m_refreshArmed = false;
    RequestRefresh();
  } else if (due && m_refreshArmed && !_isRequesting) {
    m_refreshArmed = false;
    RequestRefresh();
  }
  // The event's end only stops its countdown at zero; the page stays usable.
  m_endCountdown.Tick();
}

// The pause counts as leaving for the card only when a play has succeeded since the last read;
// opening the rules page without a play sets nothing.
void ScratchLotteryListUI::OnPause() {
  UIPageAnimator::OnPause();
  if (m_playedSinceRead)
    m_leftForPlayedCard = true;
}

// Starts a new read of the list, whose answer goes to RefreshScratchList. With the model or the
// bus missing it returns before touching the flags, so a read owed after a played card is tried
// again on the next update.
void ScratchLotteryListUI::RequestRefresh() {
  GameDataModule* model = GameCore::GameData();
  EventModule* bus = GameCore::Event();
  if (model == nullptr || bus == nullptr)
    return;
  m_playedSinceRead = false;
  m_leftForPlayedCard = false;
  // Set before the request, as are the subscription and the overlay, so that an answer arriving
  // inside the call finds them in place and can undo them.
  _isRequesting = true;
  // Without this the model could answer with the list it still holds, which shows the state before
  // the turn was used.
  model->ClearScratchLotteryRequestCDTime(_activityID);
  bus->Subscribe(EventType::OnReceiveScratchLotteryGames,
                 EventModule::EventHandle::Bind<&ScratchLotteryListUI::RefreshScratchList>(this),
                 true);
  m_refreshSubscribed = true;
  Loading(true);
  model->RequestScratchLotteryGames(_activityID);
}

// Takes the answer to a read. The flags are lowered before the result is looked at, so a failure
// does not leave the page waiting.
void ScratchLotteryListUI::RefreshScratchList(const EventArgs& args) {
  m_refreshSubscribed = false;
  _isRequesting = false;
  // Closed on both answers: the overlay opened for the read must not stay up.
  Loading(false);
  const auto* result = dynamic_cast<const BoolArgs*>(&args);
  GameDataModule* model = GameCore::GameData();
  auto cards = model != nullptr ? model->GetScratchLotteryListData(_activityID) : nullptr;
  if (result == nullptr || !result->Value() || cards == nullptr) {
    ShowFailureAndClose();
    return;
  }
  _scratchLotteryListDatas = *cards;
  // The order counts: old handlers and buttons are cleared first, then the ids and countdowns
  // follow the new first card, then the rows are matched to the new count and filled.
  ResetScratchLottery();
  InitCommonData();
  MakeRows(_scratchLotteryListDatas.size());
  SetupScratchLottery();
}

void ScratchLotteryListUI::ShowFailureAndClose() {
  // The alert can outlast the page, so its button closes the page only if the Ref still finds it.
  engine::Ref<ScratchLotteryListUI> self(this);
  AlertPopup::Open("^text_warning!", "^text_check_internet", "^text_yeah!", [self] {
    if (ScratchLotteryListUI* page = self.Get())
      page->CloseUI();
  });
}

// The mark is made before the play starts, so a play that fails or is refused leaves the purchase
// on record, and the card can be played from the play button later. A first purchase takes the
// count from 0 to 1.
void ScratchLotteryListUI::OnPurchasedCard(int32_t index) {
  if (const ScratchLotteryListData* card = Card(index))
    ++PaidMarks()[{card->ActivityID, card->GameID}];
  OnClickPlayBtn(index);
}

void ScratchLotteryListUI::OnClickPlayBtn(int32_t index) {
  const ScratchLotteryListData* card = Card(index);
  NetworkModule* network = GameCore::Network();
  // One draw at a time: the answer is matched to its card through the single _playingScratchIndex,
  // which a second play would overwrite.
  if (card == nullptr || network == nullptr || m_playing)
    return;
  if (static_cast<size_t>(index) < _scratchLotteries.size()) {
    if (ScratchLotteryItem* row = _scratchLotteries[static_cast<size_t>(index)].Get()) {
      if (IAPProduct* store = row->IAPPlayBtn.Get())
        store->SetBtnActive(false);
      // Dimmed as a card still waiting is, so the used turn is not offered again.
      GameUtility::SetInteractable(row->PlayBtn.Get(), false);
    }
  }
  Loading(true);
  _playingScratchIndex = index;
  m_playing = true;
  network->RequestActivitieSpin(
      _activityID, card->GameID, false,
      {this, [this](std::optional<ActivitySpinSchema> schema, NetworkErrorMessage message) {
         OnRequestScratchSpin(std::move(schema), message);
       }});
}

// Takes the server's draw. A failure keeps any purchase mark, so that the bought card can be
// played again; a success uses up one mark, gathers the card's pictures and win table, and opens
// the card page.
void ScratchLotteryListUI::OnRequestScratchSpin(std::optional<ActivitySpinSchema> schema,
                                                NetworkErrorMessage message) {
  m_playing = false;
  Loading(false);
  const ScratchLotteryListData* card = Card(_playingScratchIndex);
  if (message != NetworkErrorMessage::Success || !schema || card == nullptr) {
    ShowFailureAndClose();
    return;
  }
  if (IsPaid(*card)) {
    auto mark = PaidMarks().find({card->ActivityID, card->GameID});
    // Lowers the count before testing it: 2 becomes 1 and stays, 1 becomes 0 and the entry is
    // erased. A paid card without a mark is left as it is.
    if (mark != PaidMarks().end() && --mark->second <= 0)
      PaidMarks().erase(mark);
  }
  GameDataModule* model = GameCore::GameData();
  ScratchLotteryData data;
  data.SpinId = schema->spinId;
  data.SpinResult = schema->spinItem;
  auto infos = model != nullptr ? model->GetScratchLotteryInfo(_activityID) : nullptr;
  const auto at = static_cast<size_t>(_playingScratchIndex);
  // The descriptions are looked up by the card's position in the list, so both lists must keep the
  // same order; a shorter list or an empty slot goes to the warning below.
  if (infos != nullptr && at < infos->size() && (*infos)[at] != nullptr) {
    const ScratchLotteryInfoSchema& info = *(*infos)[at];
    data.BackgroundImage = info.backgroundImage;
    data.FrameImage = info.frameImage;
    data.CoverImage = info.coverImage;
    data.WinScratchLotterySchemas = info.winScratchs;
  } else {
    // The result is the server's already: the card opens without pictures rather than never.
    engine::Log::Warning("ScratchLotteryListUI: no card description at " +
                         std::to_string(_playingScratchIndex));
  }
  if (model != nullptr)
    model->ClearScratchLotteryRequestCDTime(_activityID);
  // Must come before OpenUI: if opening the card pauses this page at once, OnPause reads the flag,
  // and setting it later would lose the refresh on return.
  m_playedSinceRead = true;
  if (UIModule* pages = GameCore::UI())
    pages->OpenUI(UIPageType::ScratchLotteryUI, std::move(data), true, UIPauseMode::Hide);
}

void ScratchLotteryListUI::OpenInfoUI() {
  if (UIModule* pages = GameCore::UI())
    pages->OpenUI(UIPageType::ScratchLotteryInfoUI, ScratchLotteryInfoUIData{_activityID}, true,
                  UIPauseMode::Hide);
}

void ScratchLotteryListUI::OnDestroy() {
  // The subscription is bound to this object, so one still waiting for its answer must be removed
  // before the page goes. After an answer the flag is already down and nothing is left to remove.
  if (m_refreshSubscribed) {
    if (EventModule* bus = GameCore::Event())
      bus->Unsubscribe(
          EventType::OnReceiveScratchLotteryGames,
          EventModule::EventHandle::Bind<&ScratchLotteryListUI::RefreshScratchList>(this));
  }
  UIPageAnimator::OnDestroy();
}

}  // namespace game
