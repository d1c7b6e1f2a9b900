#pragma once

#include <optional>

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
  Color color = Color::White();
  bool raycastTarget = true;

  RectTransform& GetRectTransform() const;
  float GetAlpha() const { return color.a; }
  void SetAlpha(float alpha) { color.a = alpha; }

  virtual void Draw(render::DrawList& list, const DrawGeometry& geometry) const = 0;
  // The size the content wants (a sprite's pixels, a text's extent), if it has one.
  // `wrapWidth` is the width a wrapping text lays out in (0: no wrapping).
  virtual std::optional<Vector2> PreferredSize(float wrapWidth) const;

 protected:
  render::DrawCommand& AddCommand(render::DrawList& list, render::DrawKind kind,
                                  const DrawGeometry& geometry) const;
};

}  // namespace ui
