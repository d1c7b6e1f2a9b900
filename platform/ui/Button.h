#pragma once

#include "platform/engine/Event.h"
#include "platform/ui/IPointerClickHandler.h"
#include "platform/ui/Selectable.h"

namespace ui {

// Raises onClick for a click while it is interactable.
class Button : public Selectable, public IPointerClickHandler {
 public:
  engine::Event<> onClick;

  void OnPointerClick(PointerEventData& eventData) override;
};

}  // namespace ui
