#include "src/framework/ui/GameToggle.h"

namespace game {

void GameToggle::OnPointerEnter(ui::PointerEventData& eventData) {
  ui::Toggle::OnPointerEnter(eventData);
  if (onPointerEntered.Count() > 0)
    onPointerEntered.Invoke();
}

void GameToggle::OnPointerExit(ui::PointerEventData& eventData) {
  ui::Toggle::OnPointerExit(eventData);
  if (onPointerExited.Count() > 0)
    onPointerExited.Invoke();
}

}  // namespace game
