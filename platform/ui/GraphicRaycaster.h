#pragma once

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Graphic.h"

namespace ui {

// The raycast targets of the last drawn frame, in draw order. A raycast walks them from
// the last drawn (topmost) down; targets under a canvas group that does not block
// raycasts were never recorded, and masks clip them.
class GraphicRaycaster {
 public:
  struct Target {
    engine::Ref<Graphic> graphic;
    engine::GameObject* object;  // valid while `graphic` is alive
    Affine2D worldToLocal;
    UiRect rect;
    UiRect clip;
    bool clipped = false;
    engine::Ref<const Camera> camera;  // kept past the frame that drew it
  };
  struct Hit {
    engine::GameObject* object;
    const Camera* camera;
  };

  void Clear() { m_targets.clear(); }
  void Add(Target target) { m_targets.push_back(std::move(target)); }
  void Set(size_t index, Target target) { m_targets.at(index) = std::move(target); }
  const std::vector<Target>& Targets() const { return m_targets; }
  size_t TargetCount() const { return m_targets.size(); }

  // Every hit at the screen point, topmost first.
  std::vector<Hit> RaycastAll(Vector2 screenPoint) const;
  // The topmost hit's object, or nullptr.
  engine::GameObject* Raycast(Vector2 screenPoint, const Camera** camera = nullptr) const;

 private:
  bool Hits(const Target& target, Vector2 screenPoint) const;

  std::vector<Target> m_targets;
};

}  // namespace ui
