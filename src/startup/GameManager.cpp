/*
 * Sets up the play scene, keeps the local reminders current and shows the pop-ups due when the
 * game opens. Start names a new guest, then launches a loop that removes and rebuilds the
 * reminders from the player's energy and the remote switch; an application pause or resume
 * triggers the same rebuild. The pop-ups run as a queue of state-machine steps: each step parks
 * its end callback in OnClosedAllUI, and the queue moves on when that list is run, either by the
 * ClosedAllPopups event or because the page failed to open. Both asynchronous paths hold the
 * manager through a Ref and look it up again after waiting.
 */
#include "src/startup/GameManager.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/WaitAwaiter.h"
#include "src/framework/AudioModule.h"
#include "src/framework/DataTableModule.h"
#include "src/framework/EventModule.h"
#include "src/framework/Extension.h"
#include "src/framework/FiniteStateMachine.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameTime.h"
#include "src/framework/Portraits.h"
#include "src/framework/UIController.h"
#include "src/framework/ui/UIModule.h"
#include "src/network/GameDataModule.h"
#include "src/network/PlayerDataController.h"
#include "src/social/events/ScratchLotteryData.h"
#include "src/startup/FacebookController.h"
#include "src/startup/FirebaseManager.h"
#include "src/startup/NotificationManager.h"
#include "src/tutorial/TutorialManager.h"

namespace game {

engine::FirstInstance<GameManager> GameManager::s_instance;

namespace {

constexpr int64_t kDay1Sec = 86400;
constexpr int64_t kDay3Sec = 259200;
constexpr int64_t kDay7Sec = 604800;

struct Reminder {
  std::string title;
  std::string text;
};

void Register(NotificationType type, const Reminder& reminder, int64_t seconds) {
  if (auto* notifications = NotificationManager::Instance())
    notifications->RegisterNotification(type, reminder.title, reminder.text, seconds);
}

void Remove(NotificationType type) {
  if (auto* notifications = NotificationManager::Instance())
    notifications->RemoveNotification(type);
}

// A Portraits row drawn from Id 2 to the row count; the empty text when there is none.
std::string DrawGuestPortrait() {
  const DataTableModule* tables = GameCore::DataTable();
  const auto* portraits = tables ? tables->GetDataTable<Portraits>() : nullptr;
  const int32_t count = portraits ? portraits->Count() : 0;
  if (count < 2) {
    engine::Log::Warning("GameManager: fewer than two portraits; the new guest keeps none");
    return {};
  }
  // The upper bound is exclusive: with five rows the call is Range(2, 6) and yields 2 to 5. Row 1
  // is never drawn, and two rows always give Id 2.
  const int32_t id = engine::Engine::Current().GetRandom().Range(2, count + 1);
  auto row = portraits->GetDataRow(id);
  // The row count stands in for the highest Id, so a gap in the table's Ids ends here with the
  // empty text.
  if (!row) {
    engine::Log::Warning("GameManager: no portrait with Id " + std::to_string(id));
    return {};
  }
  return row->IconName();
}

}  // namespace

void GameManager::Awake() {
  // Start and OnApplicationPause test this flag, so a second instance neither resets the UI nor
  // touches the reminders.
  m_isDuplicate = !s_instance.Claim(*this);
}

void GameManager::Start() {
  if (m_isDuplicate)
    return;
  if (UIModule* ui = GameCore::UI())
    ui->RemoveAllUIs();
  if (AudioModule* audio = GameCore::Audio())
    audio->PlayBGM(Enums::AudioClip::BGM);
  // Must come before the flag is set to "False" below: NameNewGuest acts only while it still reads
  // "True", so the reverse order would leave every new guest without a name or portrait.
  NameNewGuest();
  PlayerDataController::SetIsFirstEnter("False");
  if (UIController* controller = UIController::Instance()) {
    if (TabPageController* tabs = controller->TabPage())
      tabs->Init();
  }
  InGame = true;
  FirebaseManager::LogABEvent("open_game", "login_step", "12_Start_Game",
                              Enums::ABTestingType::Login);
  CheckNotificationRegistry(engine::Ref<GameManager>(this)).Forget(*this);
}

void GameManager::OnDestroy() {
  InGame = false;
  s_instance.Release(*this);
}

// Runs on both pause and resume, since the argument is ignored; the reminders are thus rebuilt
// from the latest energy and time when the player leaves.
void GameManager::OnApplicationPause(bool /*paused*/) {
  if (!m_isDuplicate)
    ReRegisterEvents();
}

std::string GameManager::GuestName(int64_t nowSec) {
  // Keeps the last six digits without zero padding: 1700000123 gives "Guest123". The remainder of
  // a negative time is negative in C++, so -1 is lifted to 999999. Names can repeat, as the digits
  // wrap every million seconds.
  int64_t digits = nowSec % 1000000;
  if (digits < 0)
    digits += 1000000;
  return "Guest" + std::to_string(digits);
}

void GameManager::NameNewGuest() {
  const FacebookController* facebook = FacebookController::Instance();
  // A missing controller counts as not signed in, so the player is treated as a guest.
  const bool social = facebook != nullptr && facebook->IsFacebookLoginReady();
  if (PlayerDataController::IsFirstEnter() != "True" ||
      PlayerDataController::TutorialProgress() != 0 || social)
    return;
  const GameTime* time = GameCore::Time();
  const int64_t nowSec = time ? time->NowSec() : GameTime().NowSec();
  PlayerDataController::SetName(GuestName(nowSec));
  PlayerDataController::SetSavedProfile(DrawGuestPortrait());
}

engine::Task<void> GameManager::CheckNotificationRegistry(engine::Ref<GameManager> self) {
  // The Ref is resolved anew on each turn, so the loop ends by itself once the manager is
  // destroyed during the delay.
  while (GameManager* manager = self.Get()) {
    manager->ReRegisterEvents();
    co_await engine::Delay(kNotificationRegistryMs);
  }
}

void GameManager::ReRegisterEvents() {
  // Each group is removed before it is set again, so a reminder whose conditions no longer hold
  // disappears instead of lingering. During the tutorial the energy reminder is removed and not
  // put back.
  AutoRetentionMessage(false);
  AutoRetentionMessage(true);
  CheckEnergyBelow20Notifer(false);
  if (!TutorialManager::IsInTutorial())
    CheckEnergyBelow20Notifer(true);
}

void GameManager::AutoRetentionMessage(bool set) {
  // Removal comes before the remote switch is consulted, so reminders registered earlier are still
  // cleared after the switch goes off.
  if (!set) {
    Remove(NotificationType::RETENTION_DAY_1);
    Remove(NotificationType::RETENTION_DAY_3);
    Remove(NotificationType::RETENTION_DAY_7);
    return;
  }
  const FirebaseManager* firebase = FirebaseManager::Instance();
  if (firebase == nullptr || !firebase->RemoteLocalMessageEnable())
    return;
  // Draws 0 or 1 to decide which text leads. Days 1 and 7 share the leading text and day 3 gets
  // the other, so consecutive reminders always differ. The draw is repeated on every rebuild.
  const int32_t draw = engine::Engine::Current().GetRandom().Range(0, 2);
  // The name is an argument of the translated format, never a format itself.
  const Reminder p{Extension::Format(Extension::Translate("^notify_retention_title"),
                                     {PlayerDataController::Name()}),
                   Extension::Translate("^notify_retention_description")};
  const Reminder q{Extension::Translate("^notify_retention_title2"),
                   Extension::Translate("^notify_retention_description2")};
  const Reminder& first = draw == 0 ? p : q;
  const Reminder& second = draw == 0 ? q : p;
  Register(NotificationType::RETENTION_DAY_1, first, kDay1Sec);
  Register(NotificationType::RETENTION_DAY_3, second, kDay3Sec);
  Register(NotificationType::RETENTION_DAY_7, first, kDay7Sec);
}

std::optional<double> GameManager::SecondsSinceLastEnergy() {
  const std::optional<int64_t> last = PlayerDataController::LastEnergyTime();
  // Absence is kept apart from zero so that the callers choose the fallback; both use 0.0, which
  // means a full hour is still to run.
  if (!last)
    return std::nullopt;
  const int64_t now = engine::Engine::Current().GetClock().UtcNowMs();
  return static_cast<double>(now - *last) / 1000.0;
}

// Counts five energy per whole hour towards 30 and subtracts the part of the current hour already
// gone. Energy 10 after 4000 s: hours 1, rest 400, need 15; delay starts at 3200 and gains 3 *
// 3600 - 3600, giving 10400 s. A need below 10 leaves just the remainder of the current hour.
std::optional<int64_t> GameManager::EnergyBelow20Delay(int32_t energy, double sinceLastEnergySec) {
  if (energy > 20)
    return std::nullopt;
  const int64_t hours = static_cast<int64_t>(sinceLastEnergySec / 3600.0);
  const int64_t rest = static_cast<int64_t>(std::fmod(sinceLastEnergySec, 3600.0));
  const int64_t need = 30 - energy - 5 * hours;
  int64_t delay = 3600 - rest;
  if (need >= 10)
    delay += (need / 5) * 3600 - 3600;
  if (delay < 1)
    return std::nullopt;
  return delay;
}

// The same hourly arithmetic with a target of 50, crediting the hours already passed before
// deciding. Energy 30 after 4000 s needs 15 more, so the result is 3 * 3600 - 400 = 10400 s.
// Energy 46 after the same time counts as 51 and gives no delay.
std::optional<int64_t> GameManager::EnergyFullDelay(int32_t energy, double sinceLastEnergySec) {
  const int64_t hours = static_cast<int64_t>(sinceLastEnergySec / 3600.0);
  const int64_t rest = static_cast<int64_t>(std::fmod(sinceLastEnergySec, 3600.0));
  if (energy >= 50 || energy + 5 * hours >= 50)
    return std::nullopt;
  const int64_t need = 50 - energy - 5 * hours;
  return need >= 10 ? (need / 5) * 3600 - rest : 3600 - rest;
}

void GameManager::CheckEnergyBelow20Notifer(bool set) {
  if (!set) {
    Remove(NotificationType::ENERGY_BELOW_20);
    return;
  }
  const int32_t energy = PlayerDataController::EnergyCount();
  // A player who never refilled counts from now: no time has passed since.
  const double since = SecondsSinceLastEnergy().value_or(0.0);
  const std::optional<int64_t> delay = EnergyBelow20Delay(energy, since);
  // No delay also means no reminder may stay registered, so this branch removes it even when
  // called without a prior removal.
  if (!delay) {
    Remove(NotificationType::ENERGY_BELOW_20);
    return;
  }
  Register(NotificationType::ENERGY_BELOW_20,
           {Extension::Translate("^notify_below20_title"),
            Extension::Translate("^notify_below20_description")},
           *delay);
}

void GameManager::CheckEnergyNotifier(bool set) {
  if (!set) {
    Remove(NotificationType::ENERGY_FULL);
    return;
  }
  const std::optional<int64_t> delay =
      EnergyFullDelay(PlayerDataController::EnergyCount(), SecondsSinceLastEnergy().value_or(0.0));
  if (delay) {
    Register(NotificationType::ENERGY_FULL,
             {Extension::Translate("^notify_title"), Extension::Translate("^notify_description")},
             *delay);
  }
}

void GameManager::CheckOpenGamePopups() {
  RunOpenGamePopups(engine::Ref<GameManager>(this)).Forget(*this);
}

engine::Task<void> GameManager::RunOpenGamePopups(engine::Ref<GameManager> self) {
  // This local pointer keeps the state machine alive while the coroutine is suspended in StartFSM.
  std::shared_ptr<FiniteStateMachine> fsm = self->CreateOpenPopupSequence();
  try {
    co_await fsm->StartFSM();
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("GameManager: the open-game pop-ups stopped: ") + error.what());
  }
}

// Steps are queued in the order the pop-ups should appear, and each is added only if its data
// exists now; changes made while the sequence runs do not alter it. Without game data the queue
// holds just the closing swipe step.
std::shared_ptr<FiniteStateMachine> GameManager::CreateOpenPopupSequence() {
  auto fsm = std::make_shared<FiniteStateMachine>();
  fsm->CreateFSM();
  GameDataModule* data = GameCore::GameData();
  if (data != nullptr) {
    if (auto offer = data->GetStarterPackage())
      EnqueuePopup(*fsm, UIPageType::ShopPackagePopup, offer);
    if (!data->InvitationDatas().empty())
      EnqueuePopup(*fsm, UIPageType::FriendInvitationListPopup, {});
    if (data->BattleHistoryRecords() && !data->BattleHistoryRecords()->empty())
      EnqueuePopup(*fsm, UIPageType::BattleHistoryPopup, {});
    if (data->DailyInfo() && data->DailyInfo()->canSign)
      EnqueuePopup(*fsm, UIPageType::DailyLoginUI, {});
    const auto& results = data->GetScratchLotterySpinResult();
    if (!results.empty()) {
      const int32_t count = data->GetCertainActivityCount(ActivityGameType::scratchLottery);
      for (int32_t i = 0; i < count; ++i) {
        auto event = data->GetCertainActivityFromIndexAndType(ActivityGameType::scratchLottery, i);
        if (!event)
          continue;
        // An event without stored results is skipped on its own; the remaining events still get
        // their cards.
        auto found = results.find(event->id);
        if (found == results.end() || found->second.empty())
          continue;
        auto info = data->GetScratchLotteryInfo(event->id);
        if (!info || info->empty() || !info->front()) {
          engine::Log::Warning("GameManager: scratch results without card info for event " +
                               std::to_string(event->id));
          continue;
        }
        // One card is queued per event, built from its first result and first card info, even when
        // more results are stored.
        const ActivitySpinResultSchema& result = found->second.front();
        ScratchLotteryData card;
        // Both nested parts can be absent; the three images then keep their default values while
        // the spin data is still filled in.
        if (result.game && result.game->scratchLottery) {
          card.BackgroundImage = result.game->scratchLottery->backgroundImage;
          card.FrameImage = result.game->scratchLottery->frameImage;
          card.CoverImage = result.game->scratchLottery->coverImage;
        }
        card.SpinId = result.spinId;
        card.SpinResult = result.spinItem;
        card.WinScratchLotterySchemas = info->front()->winScratchs;
        EnqueuePopup(*fsm, UIPageType::ScratchLotteryUI, std::move(card));
      }
    }
  }
  // Queued last and outside the data check, so swiping is turned on once all queued pop-ups have
  // ended, even if there were none.
  fsm->EnqueueState(
      [] {
        if (UIController* controller = UIController::Instance())
          controller->EnableSwipeGesture(true);
      },
      0);
  return fsm;
}

void GameManager::EnqueuePopup(FiniteStateMachine& fsm, UIPageType page, std::any data) {
  // The step's own start action keeps its end-callback variable alive.
  auto end = std::make_shared<std::function<void()>>();
  engine::Ref<GameManager> self(this);
  // The callback variable is handed over here but read through *end only when the step starts, so
  // the action sees what it holds by then. The page data is moved out at that point, which makes
  // the action good for one run.
  fsm.EnqueueState(
      [self, page, data = std::move(data), end]() mutable {
        if (self)
          OpenPopup(self, page, std::move(data), *end).Forget(*self.Get());
      },
      *end, 0);
}

engine::Task<void> GameManager::OpenPopup(engine::Ref<GameManager> self, UIPageType page,
                                          std::any data, std::function<void()> end) {
  EventModule* events = GameCore::Event();
  UIModule* ui = GameCore::UI();
  // Nothing can be shown without both modules, so the step ends at once and the next can start.
  if (events == nullptr || ui == nullptr) {
    end();
    co_return;
  }
  // The handler and the end callback are both in place before the page opens, so a close that
  // happens while OpenUIAsync is still pending is not missed.
  const auto handler = EventModule::EventHandle::Bind<&GameManager::OnClosedAllPopups>(self.Get());
  events->Subscribe(EventType::ClosedAllPopups, handler, true);
  self->OnClosedAllUI.push_back(end);
  const bool opened = co_await ui->OpenUIAsync(page, std::move(data), true, UIPauseMode::Hide);
  // The manager may have been destroyed during the wait, so it is looked up again before its list
  // is touched.
  GameManager* manager = self.Get();
  if (manager == nullptr)
    co_return;
  // A page that never reached the stack raises no ClosedAllPopups: end its step now, or the
  // sequence would stall and the swipe would never come back.
  const std::vector<UIPageType> open = ui->OpenUITypes();
  if (!opened || std::find(open.begin(), open.end(), page) == open.end()) {
    engine::Log::Warning("GameManager: pop-up " + std::string(NameOf(page)) +
                         " did not open; going on");
    events->Unsubscribe(EventType::ClosedAllPopups, handler);
    // Callbacks already run by OnClosedAllPopups have left the list, so they are not run twice.
    std::vector<std::function<void()>> ends = std::move(manager->OnClosedAllUI);
    manager->OnClosedAllUI.clear();
    for (auto& run : ends)
      run();
  }
}

void GameManager::OnClosedAllPopups(const EventArgs& /*args*/) {
  // The list is emptied before the callbacks run because ending a step can start the next one,
  // which appends its own callback to OnClosedAllUI; looping over the member itself could then
  // invalidate the iteration. The clear is needed as a moved-from vector has no guaranteed
  // content.
  std::vector<std::function<void()>> ends = std::move(OnClosedAllUI);
  OnClosedAllUI.clear();
  for (auto& run : ends)
    run();
}

}  // namespace game
