/*
 * Shows the entry icon and countdown of one scratch-lottery event and opens its card list on a
 * tap. Setting an activity starts the countdown, and the frame update removes the activity and
 * hides the object when the time runs out. A tap subscribes to the answer, raises _requesting and
 * asks the model; the answer's handler lowers the flag and opens the list page with the model's
 * cards.
 */
#include "src/social/events/ScratchLotteryEntranceButton.h"

#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "src/framework/BoolArgs.h"
#include "src/framework/EventModule.h"
#include "src/framework/GameCore.h"
#include "src/framework/UIController.h"
#include "src/framework/ui/UIModule.h"
#include "src/network/GameDataModule.h"
#include "src/social/events/EventImages.h"

namespace game {

void ScratchLotteryEntranceButton::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<ScratchLotteryEntranceButton>("ScratchLotteryEntranceButton")
      .Reference("m_button", &ScratchLotteryEntranceButton::m_button)
      .Reference("_hint", &ScratchLotteryEntranceButton::_hint)
      .Reference("_entranceImage", &ScratchLotteryEntranceButton::_entranceImage)
      .Reference("_timer", &ScratchLotteryEntranceButton::_timer);
}

void ScratchLotteryEntranceButton::SetActivity(std::shared_ptr<ActivitySchema> activity) {
  ActivityEntranceButton::SetActivity(std::move(activity));
  if (!m_currentActivity)
    return;
  EventImages::Load(_entranceImage.Get(), m_currentActivity->entryIcon);
  CheckHints(true, ActivityGameType::scratchLottery);
  // endAt counts milliseconds while the countdown takes Unix seconds: 1700000000000 becomes
  // 1700000000.
  _endTime = m_currentActivity->endAt / 1000;
  if (ui::Image* image = _entranceImage.Get())
    image->SetEnabled(true);
  _countdown.Start(_endTime, _timer.Get());
}

void ScratchLotteryEntranceButton::RemoveActivity() {
  ActivityEntranceButton::RemoveActivity();
  _countdown.Stop();
}

void ScratchLotteryEntranceButton::OnUpdate() {
  // Tick gives false once the time is up, so only a countdown that has just ended gets past this
  // line; RemoveActivity then stops it, which keeps the removal from repeating.
  if (!_countdown.Running() || _countdown.Tick())
    return;
  // The lottery has no preparing or claim phase: at its end the entrance goes.
  RemoveActivity();
  GetGameObject().SetActive(false);
}

void ScratchLotteryEntranceButton::OpenEntrance() {
  EventModule* bus = GameCore::Event();
  GameDataModule* model = GameCore::GameData();
  if (_requesting || !m_currentActivity || bus == nullptr || model == nullptr)
    return;
  CheckHints(false, ActivityGameType::scratchLottery);
  if (UIController* controller = UIController::Instance())
    controller->SetupLoadingPanel("^text_loading", false, false);
  bus->Subscribe(
      EventType::OnReceiveScratchLotteryGames,
      EventModule::EventHandle::Bind<&ScratchLotteryEntranceButton::OnReceiveScratchLotteryList>(
          this),
      true);
  // Raised before the request, because an answer arriving inside the call lowers it again; raised
  // afterwards, it would stay up and block later taps.
  _requesting = true;
  model->RequestScratchLotteryGames(m_currentActivity->id);
}

// A failed read leaves the entrance ready for another tap, without a message.
void ScratchLotteryEntranceButton::OnReceiveScratchLotteryList(const EventArgs& args) {
  if (UIController* controller = UIController::Instance())
    controller->CloseLoadingPanelNow();
  _requesting = false;
  const auto* result = dynamic_cast<const BoolArgs*>(&args);
  GameDataModule* model = GameCore::GameData();
  UIModule* pages = GameCore::UI();
  // The activity may have been removed while the answer was on its way, so it is checked again
  // before its id is used.
  if (result == nullptr || !result->Value() || !m_currentActivity || model == nullptr ||
      pages == nullptr)
    return;
  auto cards = model->GetScratchLotteryListData(m_currentActivity->id);
  if (!cards)
    return;
  pages->OpenUI(UIPageType::ScratchLotteryListUI, cards, true, UIPauseMode::Hide);
}

void ScratchLotteryEntranceButton::OnDestroy() {
  if (EventModule* bus = GameCore::Event()) {
    bus->Unsubscribe(
        EventType::OnReceiveScratchLotteryGames,
        EventModule::EventHandle::Bind<&ScratchLotteryEntranceButton::OnReceiveScratchLotteryList>(
            this));
  }
  ActivityEntranceButton::OnDestroy();
}

}  // namespace game
