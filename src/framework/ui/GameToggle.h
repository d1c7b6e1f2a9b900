#pragma once

#include "platform/engine/Event.h"
#include "platform/ui/Toggle.h"

namespace ui {
class ComponentRegistry;
}

namespace game {

// A toggle that also reports the pointer entering and leaving it, after its own handling.
class GameToggle : public ui::Toggle {
 public:
  // The template kind: its type name and the fields a template wires.
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);
  engine::Event<> onPointerEntered;
  engine::Event<> onPointerExited;

  void OnPointerEnter(ui::PointerEventData& eventData) override;
  void OnPointerExit(ui::PointerEventData& eventData) override;
};

}  // namespace game
