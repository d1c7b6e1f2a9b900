#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace ui {
class ComponentRegistry;
class TextLabel;
}  // namespace ui

namespace game {

// One info line of the message box.
class InfoListItem : public engine::Component {
 public:
  engine::Ref<ui::TextLabel> m_info;  // template wiring
  // The template kind: its type name and the fields a template wires.
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  void SetKey(const std::string& key);
};

}  // namespace game
