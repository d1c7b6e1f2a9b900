#pragma once

#include "src/slot/EntranceButton.h"

namespace ui {
class ComponentRegistry;
}

namespace game {

// The slot page's entrance to the achievements. So far only what the slot page calls: the
// hint until the first visit, shown outside the tutorial, hidden with the page.
class AchievementEntrance : public EntranceButton {
 public:
  static constexpr const char* PREFS_KEY = "HAS_ENTER_ACHIEVEMENT";

  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  void InitBtn();
  void Show();
  void Hide();

 protected:
  // The achievement page is not built yet: a tap only plays the entrance's click.
  void OpenEntrance() override {}
};

}  // namespace game
