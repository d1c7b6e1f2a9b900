#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/assets/Asset.h"
#include "platform/render/Color.h"
#include "platform/render/Sprite.h"

namespace assets {

// A sprite drawn from a descriptor until real art exists: a shape in colours on its own
// texture, with a caption the renderer may print over it.
//   {"width": 96, "height": 96, "shape": "roundRect", "color": "#F2C14E",
//    "outline": "#8A5A00", "outlineWidth": 4, "label": "Coin", "labelColor": "#FFFFFF",
//    "border": [8, 8, 8, 8]}
// shape: rect, roundRect or circle. Sizes are checked: descriptors may come from a download.
class SpriteAsset : public Asset {
 public:
  SpriteAsset(std::string name, std::shared_ptr<render::Sprite> sprite, std::string label,
              render::Color labelColor);

  static std::shared_ptr<SpriteAsset> FromDescriptor(std::string name, std::string_view json,
                                                     std::string& error);
  // The slicing border a descriptor gives; zero when it gives none or cannot be read.
  static render::SpriteBorder DescriptorBorder(std::string_view json);

  const std::shared_ptr<render::Sprite>& Sprite() const { return m_sprite; }
  const std::string& Label() const { return m_label; }
  render::Color LabelColor() const { return m_labelColor; }

 private:
  std::shared_ptr<render::Sprite> m_sprite;
  std::string m_label;
  render::Color m_labelColor;
};

}  // namespace assets
