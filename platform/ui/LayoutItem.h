#pragma once

#include "platform/ui/UiMath.h"

namespace ui {

class RectTransform;

// One child as a layout group sees it: its rectangle and its min, preferred and flexible
// sizes per axis (x horizontal, y vertical).
struct LayoutItem {
  RectTransform* rect = nullptr;
  Vector2 size;  // its current size in the group
  Vector2 min;
  Vector2 preferred;
  Vector2 flexible;
};

struct Padding {
  float left = 0.0f;
  float right = 0.0f;
  float top = 0.0f;
  float bottom = 0.0f;
  float Horizontal() const { return left + right; }
  float Vertical() const { return top + bottom; }
  bool operator==(const Padding&) const = default;
};

}  // namespace ui
