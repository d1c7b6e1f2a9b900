/*
 * Keeps the press and hover flags in step with pointer events and answers whether the control may
 * be used.
 */
#include "platform/ui/Selectable.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/CanvasGroup.h"

namespace ui {

bool Selectable::IsInteractable() const {
  return interactable && CanvasGroup::AllowsInteraction(GetGameObject());
}

void Selectable::OnPointerDown(PointerEventData& /*eventData*/) {
  m_pressed = true;
}

void Selectable::OnPointerUp(PointerEventData& /*eventData*/) {
  m_pressed = false;
}

void Selectable::OnPointerEnter(PointerEventData& /*eventData*/) {
  m_hovered = true;
}

void Selectable::OnPointerExit(PointerEventData& /*eventData*/) {
  m_hovered = false;
}

// Clears both flags, since a disabled control might miss the matching up or exit event.
void Selectable::OnDisable() {
  m_pressed = m_hovered = false;
}

}  // namespace ui
