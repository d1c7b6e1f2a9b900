/*
 * Runs one wheel event's entrance button as a small state machine. SetActivity picks the phase
 * from the clock and stores the stage with its end time; OnUpdate counts down to that time, then
 * calls SetActivity again with the same activity, or removes it after the claim stage. A tap
 * subscribes to the leaderboard event, sends the request and blocks further taps until the reply,
 * which opens the page. The wheel-list subscription is separate and has its own flag.
 */
#include "src/social/events/RouletteEntranceButton.h"

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "src/framework/BoolArgs.h"
#include "src/framework/Extension.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameUtility.h"
#include "src/framework/LeaderboardDataArgs.h"
#include "src/framework/UIController.h"
#include "src/framework/ui/UIModule.h"
#include "src/network/GameDataModule.h"
#include "src/slot/TabPageController.h"
#include "src/social/events/EventImages.h"
#include "src/social/events/EventTimes.h"
#include "src/startup/FirebaseManager.h"

namespace game {

void RouletteEntranceButton::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<RouletteEntranceButton>("RouletteEntranceButton")
      .Reference("m_button", &RouletteEntranceButton::m_button)
      .Reference("_hint", &RouletteEntranceButton::_hint)
      .Reference("m_entranceImage", &RouletteEntranceButton::m_entranceImage)
      .Reference("m_endArea", &RouletteEntranceButton::m_endArea)
      .Reference("m_timer", &RouletteEntranceButton::m_timer);
}

void RouletteEntranceButton::SetActivity(std::shared_ptr<ActivitySchema> activity) {
  ActivityEntranceButton::SetActivity(std::move(activity));
  // The parameter has been moved from by now, so the test is on the member that the base class
  // keeps.
  if (!m_currentActivity)
    return;
  EventImages::Load(m_entranceImage.Get(), m_currentActivity->entryIcon);
  EventImages::Load(m_endArea.Get(), m_currentActivity->entryRewardIcon);
  CheckHints(true, ActivityGameType::wheel);
  // One clock reading serves both the choice of phase and the remaining time below, so the two
  // can't disagree across a second boundary.
  const int64_t now = EventTimes::NowSec();
  switch (EventTimes::PhaseOf(EventTimes::ToSec(m_currentActivity->endAt),
                              EventTimes::ToSec(m_currentActivity->rewardStartAt), now)) {
    case EventTimes::Phase::Running:
      m_eventStage = EventStage::InPeriod;
      m_endTime = EventTimes::ToSec(m_currentActivity->endAt);
      if (ui::Image* image = m_entranceImage.Get())
        image->SetEnabled(true);
      GameUtility::SetObjectActive(m_endArea, false);
      // The other two phases don't subscribe, since new wheels matter to the hint only while the
      // event runs.
      SubscribeWheelList();
      break;
    case EventTimes::Phase::Preparing:
      m_eventStage = EventStage::WaitForReward;
      m_endTime = EventTimes::ToSec(m_currentActivity->rewardStartAt);
      if (ui::Image* image = m_entranceImage.Get())
        image->SetEnabled(true);
      GameUtility::SetObjectActive(m_endArea, false);
      break;
    case EventTimes::Phase::Claim:
      m_eventStage = EventStage::Reward;
      m_endTime = EventTimes::ToSec(m_currentActivity->rewardEndAt);
      if (ui::Image* image = m_entranceImage.Get())
        image->SetEnabled(false);
      GameUtility::SetObjectActive(m_endArea, true);
      break;
  }
  // The label isn't written here. With 90 seconds left, 90 is stored and the text first changes
  // when Countdown finds 89. A value of zero or less, as when the claim window has already closed,
  // makes the next OnUpdate act on the stage at once.
  m_currentRemainTime = m_endTime - now;
}

void RouletteEntranceButton::RemoveActivity() {
  ActivityEntranceButton::RemoveActivity();
  UnsubscribeWheelList();
}

// The side bar sets the same button again on every showing: one subscription at a time.
void RouletteEntranceButton::SubscribeWheelList() {
  EventModule* bus = GameCore::Event();
  if (bus == nullptr || m_wheelListSubscribed)
    return;
  m_wheelListSubscribed = true;
  bus->Subscribe(
      EventType::OnReceiveRouletteGames,
      EventModule::EventHandle::Bind<&RouletteEntranceButton::OnReceivedRouletteGame>(this), false);
}

void RouletteEntranceButton::UnsubscribeWheelList() {
  EventModule* bus = GameCore::Event();
  if (bus == nullptr || !m_wheelListSubscribed)
    return;
  m_wheelListSubscribed = false;
  // The handle has to name the same method and object as the one in SubscribeWheelList.
  bus->Unsubscribe(
      EventType::OnReceiveRouletteGames,
      EventModule::EventHandle::Bind<&RouletteEntranceButton::OnReceivedRouletteGame>(this));
}

void RouletteEntranceButton::OnUpdate() {
  if (!m_currentActivity)
    return;
  if (!EventTimes::Countdown(m_endTime, m_currentRemainTime, m_timer.Get()))
    return;
  switch (m_eventStage) {
    case EventStage::InPeriod:
      // Unsubscribing comes before SetActivity, which may subscribe again if it still finds the
      // event running.
      UnsubscribeWheelList();
      SetActivity(m_currentActivity);
      Extension::SetKey(m_timer.Get(), "^text_preparing_result");
      break;
    case EventStage::WaitForReward:
      // The next stage isn't set by hand. SetActivity derives it from the clock, so a long pause
      // that spans several phases still ends in the right one.
      SetActivity(m_currentActivity);
      break;
    case EventStage::Reward:
      RemoveActivity();
      GetGameObject().SetActive(false);
      break;
  }
}

void RouletteEntranceButton::OpenEntrance() {
  EventModule* bus = GameCore::Event();
  GameDataModule* model = GameCore::GameData();
  // While a request is open, further taps return here, which keeps it to one request and one
  // leaderboard subscription at a time.
  if (m_requesting || !m_currentActivity || bus == nullptr || model == nullptr)
    return;
  CheckHints(false, ActivityGameType::wheel);
  if (UIController* controller = UIController::Instance())
    controller->SetupLoadingPanel("^text_loading", false, false);
  bus->Subscribe(
      EventType::OnReceivedLeaderboard,
      EventModule::EventHandle::Bind<&RouletteEntranceButton::OnReceivedLeaderboard>(this), true);
  // The subscription and the flag both come before the request. A reply delivered during the call
  // then finds its handler, and the handler's reset of the flag isn't overwritten afterwards.
  m_requesting = true;
  model->RequestRouletteLeaderboard(m_currentActivity->id);
}

void RouletteEntranceButton::OnReceivedLeaderboard(const EventArgs& args) {
  // The loading panel and the flag are cleared before the reply is checked, so a failed reply also
  // frees the button for another tap.
  if (UIController* controller = UIController::Instance())
    controller->CloseLoadingPanelNow();
  m_requesting = false;
  const auto* board = dynamic_cast<const LeaderboardDataArgs*>(&args);
  if (board == nullptr || !board->Success() || !board->Value())
    return;
  if (UIModule* pages = GameCore::UI()) {
    pages->OpenUI(UIPageType::RouletteLeaderboardUI, board->Value(), true, UIPauseMode::Hide);
  }
  // The map tab logs "MotherDay_Entrance_City"; on a tab other than these two the place stays
  // empty and the name ends at the underscore.
  std::string place;
  if (UIController* controller = UIController::Instance()) {
    if (const TabPageController* tabs = controller->TabPage()) {
      if (tabs->CurrentTabPageIndex == TabPageController::kMapTab)
        place = "City";
      else if (tabs->CurrentTabPageIndex == TabPageController::kSlotTab)
        place = "Slot";
    }
  }
  FirebaseManager::LogEvent("click_button", "button_name", "MotherDay_Entrance_" + place);
}

void RouletteEntranceButton::OnReceivedRouletteGame(const EventArgs& args) {
  // Arguments of another type, or a false value, leave the hint as it is.
  const auto* flag = dynamic_cast<const BoolArgs*>(&args);
  if (flag != nullptr && flag->Value())
    CheckHints(true, ActivityGameType::wheel);
}

void RouletteEntranceButton::OnDestroy() {
  // Both handles are bound to this object, so they are withdrawn before the base class tears it
  // down; an event arriving later would otherwise call into a destroyed button.
  UnsubscribeWheelList();
  if (EventModule* bus = GameCore::Event()) {
    bus->Unsubscribe(
        EventType::OnReceivedLeaderboard,
        EventModule::EventHandle::Bind<&RouletteEntranceButton::OnReceivedLeaderboard>(this));
  }
  ActivityEntranceButton::OnDestroy();
}

}  // namespace game
