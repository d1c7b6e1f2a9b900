#include "platform/ui/RawImage.h"

namespace ui {

void RawImage::Draw(render::DrawList& list, const DrawGeometry& geometry) const {
  render::DrawCommand& command = AddCommand(list, render::DrawKind::Sprite, geometry);
  command.texture = texture;
  command.uvRect = uvRect;
}

std::optional<Vector2> RawImage::PreferredSize(float /*wrapWidth*/) const {
  if (!texture)
    return std::nullopt;
  return Vector2{static_cast<float>(texture->Width()) * uvRect.width,
                 static_cast<float>(texture->Height()) * uvRect.height};
}

}  // namespace ui
