/*
 * Passes pointer enter and leave on to listeners once the base toggle has handled them.
 */
#include "src/framework/ui/GameToggle.h"
#include "platform/ui/ComponentRegistry.h"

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

void GameToggle::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  // The base kind is looked up by name during this call, so "Toggle" has to be declared earlier.
  registry.Declare<GameToggle>("GameToggle").Inherit<ui::Toggle>(registry.Find("Toggle"));
}

}  // namespace game
