#pragma once

#include <optional>

#include "platform/ui/Camera.h"
#include "platform/ui/RectTransform.h"

namespace ui {

// Conversions between screen points and rectangles' local spaces.
class RectTransformUtility {
 public:
  // The screen point in `rect`'s local space (pivot at the origin), seen through `camera`
  // (nullptr: screen space). Empty when the rectangle is degenerate (scaled to zero).
  static std::optional<Vector2> ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                                   Vector2 screenPoint,
                                                                   const Camera* camera);
  static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint,
                                           const Camera* camera);
  static Vector2 WorldToScreenPoint(const Camera* camera, Vector2 world);
  // The screen point as a world point on the rectangle's plane.
  static std::optional<Vector2> ScreenPointToWorldPointInRectangle(const RectTransform& rect,
                                                                   Vector2 screenPoint,
                                                                   const Camera* camera);
};

}  // namespace ui
