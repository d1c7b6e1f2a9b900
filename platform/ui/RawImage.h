#pragma once

#include <memory>

#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"

namespace ui {

// A texture drawn as it is, e.g. one that code writes pixels into.
class RawImage : public Graphic {
 public:
  const std::shared_ptr<render::Texture>& GetTexture() const { return m_texture; }
  void SetTexture(std::shared_ptr<render::Texture> texture) {
    Assign(m_texture, std::move(texture), true);
  }
  UiRect GetUvRect() const { return m_uvRect; }
  void SetUvRect(UiRect uvRect) { Assign(m_uvRect, uvRect, true); }

  void Draw(render::DrawList& list, const DrawGeometry& geometry) const override;
  std::optional<Vector2> PreferredSize(float wrapWidth) const override;

 private:
  std::shared_ptr<render::Texture> m_texture;
  UiRect m_uvRect{0, 0, 1, 1};
};

}  // namespace ui
