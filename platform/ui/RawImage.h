#pragma once

#include <memory>

#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"

namespace ui {

// A texture drawn as it is, e.g. one that code writes pixels into.
class RawImage : public Graphic {
 public:
  std::shared_ptr<render::Texture> texture;
  UiRect uvRect{0, 0, 1, 1};

  void Draw(render::DrawList& list, const DrawGeometry& geometry) const override;
  std::optional<Vector2> PreferredSize(float wrapWidth) const override;
};

}  // namespace ui
