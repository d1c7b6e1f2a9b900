#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/render/Color.h"
#include "platform/render/Texture.h"

namespace render {

// Stand-in art for sprites that have no pixels yet: the sprite's name picks a shape and
// colours and gives a short caption, so every address looks distinct and can be read.
class ProceduralSpriteArt {
 public:
  enum class Shape { Rect, RoundRect, Circle, Diamond };

  struct Look {
    Shape shape;
    Color fill;
    Color outline;
    Color caption;
  };

  static Look LookOf(std::string_view name);
  // The last part of the address ("ui/icons/coin" -> "coin"), at most `maxLength` code points.
  static std::string Caption(std::string_view name, size_t maxLength = 10);
  // A texture of the sprite's size (clamped to 1..256 pixels a side) painted with its look.
  static std::shared_ptr<Texture> Paint(std::string_view name, int width, int height);

 private:
  static uint32_t Hash(std::string_view name);
  static float Coverage(Shape shape, float x, float y, float w, float h);
};

}  // namespace render
