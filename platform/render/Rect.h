#pragma once

#include <algorithm>

#include "platform/render/Vector2.h"

namespace render {

// An axis-aligned rectangle: position is its minimum corner.
struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  constexpr Rect() = default;
  constexpr Rect(float xValue, float yValue, float w, float h)
      : x(xValue), y(yValue), width(w), height(h) {}

  static constexpr Rect MinMax(Vector2 min, Vector2 max) {
    return {min.x, min.y, max.x - min.x, max.y - min.y};
  }

  constexpr float XMin() const { return x; }
  constexpr float YMin() const { return y; }
  constexpr float XMax() const { return x + width; }
  constexpr float YMax() const { return y + height; }
  constexpr Vector2 Min() const { return {x, y}; }
  constexpr Vector2 Max() const { return {x + width, y + height}; }
  constexpr Vector2 Size() const { return {width, height}; }
  constexpr Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }

  // Edges included, so a tap on the border of a control still hits it.
  constexpr bool Contains(Vector2 p) const {
    return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
  constexpr bool Overlaps(const Rect& o) const {
    return o.XMax() > x && o.x < XMax() && o.YMax() > y && o.y < YMax();
  }
  // The common part; empty (zero size) when they do not meet.
  Rect Intersect(const Rect& o) const {
    const float minX = std::max(x, o.x);
    const float minY = std::max(y, o.y);
    const float maxX = std::max(minX, std::min(XMax(), o.XMax()));
    const float maxY = std::max(minY, std::min(YMax(), o.YMax()));
    return MinMax({minX, minY}, {maxX, maxY});
  }
  constexpr bool operator==(const Rect&) const = default;
};

}  // namespace render
