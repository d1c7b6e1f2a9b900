#pragma once

#include "platform/engine/Event.h"
#include "platform/ui/Toggle.h"

namespace game {

// A toggle that also reports the pointer entering and leaving it, after its own handling.
class GameToggle : public ui::Toggle {
 public:
  engine::Event<> onPointerEntered;
  engine::Event<> onPointerExited;

  void OnPointerEnter(ui::PointerEventData& eventData) override;
  void OnPointerExit(ui::PointerEventData& eventData) override;
};

}  // namespace game
