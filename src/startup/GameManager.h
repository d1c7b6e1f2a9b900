#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/FirstInstance.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Task.h"
#include "src/framework/EventArgs.h"
#include "src/framework/ui/UIPageType.h"

namespace game {

class FiniteStateMachine;

// The play scene's game manager: at the first frame it clears the dialog stack, starts the
// music, names a brand-new guest, initialises the tab pages and marks the game as running;
// while the scene lives it keeps the local reminders current (every 1200 s and on every
// pause or resume), and on request it runs the open-game pop-ups one after another.
class GameManager : public engine::Component {
 public:
  static constexpr double kNotificationRegistryMs = 1200.0 * 1000.0;

  // The one live instance (the first created wins), or nullptr outside the play scene.
  static GameManager* Instance() { return s_instance.Get(); }

  // True once the play scene has started, until the manager goes.
  bool InGame = false;
  // What to run when the dialog stack next becomes empty (the running pop-up step's end).
  std::vector<std::function<void()>> OnClosedAllUI;

  // Starts the open-game pop-ups, fire-and-forget. Their conditions are read now.
  void CheckOpenGamePopups();

  // The energy reminder's delay in seconds for `energy` and `sinceLastEnergySec` seconds
  // since the last refill; absent when no reminder is due.
  static std::optional<int64_t> EnergyBelow20Delay(int32_t energy, double sinceLastEnergySec);
  // The energy-full reminder's delay, by the same rule towards 50.
  static std::optional<int64_t> EnergyFullDelay(int32_t energy, double sinceLastEnergySec);
  // "Guest" and the last six decimal digits of the time.
  static std::string GuestName(int64_t nowSec);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

 private:
  void NameNewGuest();
  static engine::Task<void> CheckNotificationRegistry(engine::Ref<GameManager> self);
  void ReRegisterEvents();
  void AutoRetentionMessage(bool set);
  void CheckEnergyBelow20Notifer(bool set);
  void CheckEnergyNotifier(bool set);
  void OnClosedAllPopups(const EventArgs& args);

  std::shared_ptr<FiniteStateMachine> CreateOpenPopupSequence();
  static engine::Task<void> RunOpenGamePopups(engine::Ref<GameManager> self);
  void EnqueuePopup(FiniteStateMachine& fsm, UIPageType page, std::any data);
  static engine::Task<void> OpenPopup(engine::Ref<GameManager> self, UIPageType page, std::any data,
                                      std::function<void()> end);
  static std::optional<double> SecondsSinceLastEnergy();

  static engine::FirstInstance<GameManager> s_instance;
  bool m_isDuplicate = false;
};

}  // namespace game
