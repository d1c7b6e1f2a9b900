/*
 * Converts between screen points and a rectangle's space in two steps: the camera, if there is
 * one, maps screen to world, and the inverse of the rectangle's world transform maps world to
 * local.
 */
#include "platform/ui/RectTransformUtility.h"

namespace ui {

std::optional<Vector2> RectTransformUtility::ScreenPointToLocalPointInRectangle(
    const RectTransform& rect, Vector2 screenPoint, const Camera* camera) {
  const Affine2D world = rect.LocalToWorld();
  // A transform with no inverse has no local point to give.
  if (!world.IsInvertible())
    return std::nullopt;
  const Vector2 worldPoint =
      camera != nullptr ? camera->ScreenToWorldPoint(screenPoint) : screenPoint;
  return world.Inverse().Apply(worldPoint);
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect,
                                                        Vector2 screenPoint, const Camera* camera) {
  const auto local = ScreenPointToLocalPointInRectangle(rect, screenPoint, camera);
  // Testing in local space keeps the check right for rotated and scaled rectangles.
  return local && rect.GetRect().Contains(*local);
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, Vector2 world) {
  return camera != nullptr ? camera->WorldToScreenPoint(world) : world;
}

std::optional<Vector2> RectTransformUtility::ScreenPointToWorldPointInRectangle(
    const RectTransform& rect, Vector2 screenPoint, const Camera* camera) {
  // The rectangle only decides whether there is a result; the point itself comes from the camera
  // alone.
  if (!rect.LocalToWorld().IsInvertible())
    return std::nullopt;
  return camera != nullptr ? camera->ScreenToWorldPoint(screenPoint) : screenPoint;
}

}  // namespace ui
