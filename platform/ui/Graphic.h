#pragma once

#include <optional>
#include <utility>

#include "platform/engine/Component.h"
#include "platform/render/DrawList.h"
#include "platform/ui/DrawGeometry.h"
#include "platform/ui/UiMath.h"

namespace ui {

class RectTransform;

// Something a node draws: an image, a raw texture or a text. It is also what pointer
// raycasts hit, when `raycastTarget` is on (even fully transparent, as blockers rely on).
class Graphic : public engine::Component {
 public:
  RectTransform& GetRectTransform() const;
  Color GetColor() const { return m_color; }
  void SetColor(Color color);
  float GetAlpha() const { return m_color.a; }
  void SetAlpha(float alpha);
  bool IsRaycastTarget() const { return m_raycastTarget; }
  void SetRaycastTarget(bool target);

  virtual void Draw(render::DrawList& list, const DrawGeometry& geometry) const = 0;
  // The size the content wants (a sprite's pixels, a text's extent), if it has one.
  // `wrapWidth` is the width a wrapping text lays out in (0: no wrapping).
  virtual std::optional<Vector2> PreferredSize(float wrapWidth) const;

 protected:
  render::DrawCommand& AddCommand(render::DrawList& list, render::DrawKind kind,
                                  const DrawGeometry& geometry) const;
  // For setters of derived graphics: what the node draws changed, and with `sizing` also
  // what sizes it.
  void Changed(bool sizing);
  // Assigns and reports a change; the usual body of a setter.
  template <typename T>
  void Assign(T& field, T value, bool sizing) {
    if (field == value)
      return;
    field = std::move(value);
    Changed(sizing);
  }

 private:
  Color m_color = Color::White();
  bool m_raycastTarget = true;
};

}  // namespace ui
