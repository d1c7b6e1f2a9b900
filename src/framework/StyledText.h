#pragma once

#include "platform/ui/TextLabel.h"

namespace ui {
class ComponentRegistry;
}

namespace game {

// A styled text label: its text comes from the key list on its object (StringKeyCode) and
// its font follows the current language (I18NStyledText). A plain ui::TextLabel shows its
// text unchanged.
class StyledText : public ui::TextLabel {
 public:
  // The template kind: its type name and the fields a template wires.
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);
};

}  // namespace game
