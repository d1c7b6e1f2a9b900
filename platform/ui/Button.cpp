/*
 * Drops clicks silently unless the button is active, enabled and interactable.
 */
#include "platform/ui/Button.h"

namespace ui {

void Button::OnPointerClick(PointerEventData& /*eventData*/) {
  if (IsActiveAndEnabled() && IsInteractable())
    onClick.Invoke();
}

}  // namespace ui
