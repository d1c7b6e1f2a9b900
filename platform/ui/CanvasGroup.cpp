/*
 * Climbs from a node to the root: the first enabled non-interactable group refuses, while one that
 * ignores its parents ends the climb with approval.
 */
#include "platform/ui/CanvasGroup.h"

namespace ui {

bool CanvasGroup::AllowsInteraction(const engine::GameObject& object) {
  for (const engine::GameObject* node = &object; node != nullptr; node = node->GetParent()) {
    for (CanvasGroup* group : node->GetComponents<CanvasGroup>()) {
      if (!group->IsActiveAndEnabled())
        continue;
      if (!group->m_interactable)
        return false;
      if (group->m_ignoreParentGroups)
        return true;
    }
  }
  return true;
}

}  // namespace ui
