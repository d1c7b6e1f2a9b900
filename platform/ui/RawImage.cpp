/*
 * Draws a region of a texture as a sprite command and prefers that region's size.
 */
#include "platform/ui/RawImage.h"

namespace ui {

void RawImage::Draw(render::DrawList& list, const DrawGeometry& geometry) const {
  render::DrawCommand& command = AddCommand(list, render::DrawKind::Sprite, geometry);
  command.texture = m_texture;
  command.uvRect = m_uvRect;
}

std::optional<Vector2> RawImage::PreferredSize(float /*wrapWidth*/) const {
  if (!m_texture)
    return std::nullopt;
  // A 256-wide texture with a uv width of 0.5 prefers 128.
  return Vector2{static_cast<float>(m_texture->Width()) * m_uvRect.width,
                 static_cast<float>(m_texture->Height()) * m_uvRect.height};
}

}  // namespace ui
