#pragma once

#include "src/framework/EventArgs.h"
#include "src/slot/EntranceButton.h"

namespace ui {
class ComponentRegistry;
}

namespace game {

// The slot page's entrance to the achievements: its hint is on until the player has tapped
// it once (kept in the key-value store); it stays hidden during the tutorial. A tap reads the
// list and opens the achievement page with it, or says that the server was not reached.
class AchievementEntrance : public EntranceButton {
 public:
  static constexpr const char* PREFS_KEY = "HAS_ENTER_ACHIEVEMENT";

  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  void InitBtn();
  void Show();
  void Hide();

  bool IsOpening() const { return m_opening; }

 protected:
  void OpenEntrance() override;

 private:
  void OnReceiveAchievements(const EventArgs& args);

  bool m_opening = false;  // a tap's list read is outstanding
};

}  // namespace game
