#pragma once

#include <memory>
#include <string>

#include "platform/render/Rect.h"
#include "platform/render/Texture.h"

namespace render {

// Border widths of a sliced sprite, in pixels of the texture.
struct SpriteBorder {
  float left = 0.0f;
  float bottom = 0.0f;
  float right = 0.0f;
  float top = 0.0f;
  bool IsZero() const { return left == 0.0f && bottom == 0.0f && right == 0.0f && top == 0.0f; }
};

// A region of a texture with a pivot and a nine-slice border. The texture may be empty
// for procedural sprites that the renderer draws from their name.
struct Sprite {
  std::string name;
  std::shared_ptr<Texture> texture;
  Rect rect;                  // pixels of the texture
  Vector2 pivot{0.5f, 0.5f};  // normalised
  SpriteBorder border;
  float pixelsPerUnit = 1.0f;

  static std::shared_ptr<Sprite> Create(std::string name, std::shared_ptr<Texture> texture);
  // A sprite of the given size without pixels (drawn from its name).
  static std::shared_ptr<Sprite> CreateBlank(std::string name, float width, float height);
};

}  // namespace render
