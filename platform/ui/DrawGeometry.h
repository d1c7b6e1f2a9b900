#pragma once

#include <array>

#include "platform/ui/UiMath.h"

namespace ui {

// Where a node lands on screen this frame, handed to its graphic when it draws.
struct DrawGeometry {
  const void* object = nullptr;  // the scene object, for the draw list's identity
  std::array<Vector2, 4> corners{};
  UiRect bounds;
  Vector2 size;
  float rotation = 0.0f;
  float alpha = 1.0f;  // product of the enclosing canvas groups' alphas
};

}  // namespace ui
