#pragma once

#include <memory>

#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"

namespace ui {

using render::FillMethod;
using render::ImageType;

// A sprite drawn simple, nine-sliced, tiled or filled (a fraction, by a method and origin).
class Image : public Graphic {
 public:
  std::shared_ptr<const render::Sprite> sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  float fillAmount = 1.0f;  // kept within 0..1 by SetFillAmount
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;
  float pixelsPerUnitMultiplier = 1.0f;

  void SetFillAmount(float amount);
  // Sizes the rectangle to the sprite's pixels.
  void SetNativeSize();

  void Draw(render::DrawList& list, const DrawGeometry& geometry) const override;
  std::optional<Vector2> PreferredSize(float wrapWidth) const override;
};

}  // namespace ui
