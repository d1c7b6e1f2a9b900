/*
 * Finds what lies under a screen point by walking the recorded targets backwards, so the last
 * drawn wins.
 */
#include "platform/ui/GraphicRaycaster.h"

namespace ui {

bool GraphicRaycaster::Hits(const Target& target, Vector2 screenPoint) const {
  // Targets are a record of an earlier frame, so the graphic's present state is checked: it may
  // since have been destroyed, disabled or made untouchable.
  const Graphic* graphic = target.graphic.Get();
  if (graphic == nullptr || !graphic->IsActiveAndEnabled() || !graphic->IsRaycastTarget())
    return false;
  if (target.clipped && !target.clip.Contains(screenPoint))
    return false;
  // The clip is tested in screen space, but the rectangle in the graphic's own space, which keeps
  // the test exact for rotated or scaled graphics.
  return target.rect.Contains(target.worldToLocal.Apply(screenPoint));
}

std::vector<GraphicRaycaster::Hit> GraphicRaycaster::RaycastAll(Vector2 screenPoint) const {
  std::vector<Hit> hits;
  for (auto it = m_targets.rbegin(); it != m_targets.rend(); ++it) {
    if (Hits(*it, screenPoint))
      hits.push_back({it->object, it->camera.Get()});
  }
  return hits;
}

engine::GameObject* GraphicRaycaster::Raycast(Vector2 screenPoint, const Camera** camera) const {
  for (auto it = m_targets.rbegin(); it != m_targets.rend(); ++it) {
    if (Hits(*it, screenPoint)) {
      // Written only on a hit; after a miss the caller's value stands, so it should be
      // initialised.
      if (camera != nullptr)
        *camera = it->camera.Get();
      return it->object;
    }
  }
  return nullptr;
}

}  // namespace ui
