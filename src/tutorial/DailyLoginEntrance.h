#pragma once

#include "src/slot/EntranceButton.h"

namespace ui {
class ComponentRegistry;
}

namespace game {

// The main screen's button to the daily log-in page; shown only once the daily record is in.
class DailyLoginEntrance : public EntranceButton {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

 protected:
  void OnInit() override;
  void OpenEntrance() override;
};

}  // namespace game
