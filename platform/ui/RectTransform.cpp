#include "platform/ui/RectTransform.h"

#include <typeinfo>

namespace ui {

RectTransform* RectTransform::Of(const engine::GameObject& object) {
  if (object.ComponentCount() > 0) {
    engine::Component& first = object.GetComponentAt(0);
    if (typeid(first) == typeid(RectTransform) && first.IsAlive())
      return static_cast<RectTransform*>(&first);
  }
  return object.GetComponent<RectTransform>();
}

RectTransform* RectTransform::Parent() const {
  engine::GameObject* parent = GetGameObject().GetParent();
  return parent != nullptr ? Of(*parent) : nullptr;
}

UiRect RectTransform::ParentRect() const {
  const RectTransform* parent = Parent();
  return parent != nullptr ? parent->GetRect() : UiRect{};
}

UiRect RectTransform::RectIn(const UiRect& parentRect) const {
  const Vector2 size = Vector2::Scale(parentRect.Size(), anchorMax - anchorMin) + sizeDelta;
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Vector2 RectTransform::LocalPositionIn(const UiRect& parentRect) const {
  const Vector2 reference =
      Vector2::Lerp(anchorMin, anchorMax, 0.0f) + Vector2::Scale(anchorMax - anchorMin, pivot);
  return parentRect.Min() + Vector2::Scale(parentRect.Size(), reference) + anchoredPosition;
}

UiRect RectTransform::GetRect() const {
  return RectIn(ParentRect());
}

Vector2 RectTransform::GetLocalPosition() const {
  return LocalPositionIn(ParentRect());
}

void RectTransform::SetLocalPosition(Vector2 position) {
  anchoredPosition += position - GetLocalPosition();
}

Affine2D RectTransform::LocalToParent() const {
  return Affine2D::TRS(GetLocalPosition(), localRotation, localScale);
}

Affine2D RectTransform::LocalToWorld() const {
  const RectTransform* parent = Parent();
  return parent != nullptr ? parent->LocalToWorld() * LocalToParent() : LocalToParent();
}

void RectTransform::SetWorldPosition(Vector2 world) {
  const RectTransform* parent = Parent();
  const Vector2 local = parent != nullptr ? parent->LocalToWorld().Inverse().Apply(world) : world;
  SetLocalPosition(local);
}

std::array<Vector2, 4> RectTransform::GetWorldCorners() const {
  const Affine2D world = LocalToWorld();
  const UiRect rect = GetRect();
  return {world.Apply({rect.XMin(), rect.YMin()}), world.Apply({rect.XMin(), rect.YMax()}),
          world.Apply({rect.XMax(), rect.YMax()}), world.Apply({rect.XMax(), rect.YMin()})};
}

float RectTransform::GetWorldRotation() const {
  float total = 0.0f;
  for (const RectTransform* node = this; node != nullptr; node = node->Parent())
    total += node->localRotation;
  return total;
}

Vector2 RectTransform::GetOffsetMin() const {
  return anchoredPosition - Vector2::Scale(sizeDelta, pivot);
}

Vector2 RectTransform::GetOffsetMax() const {
  return anchoredPosition + Vector2::Scale(sizeDelta, Vector2{1, 1} - pivot);
}

void RectTransform::SetOffsetMin(Vector2 offset) {
  const Vector2 change = offset - GetOffsetMin();
  sizeDelta -= change;
  anchoredPosition += Vector2::Scale(change, Vector2{1, 1} - pivot);
}

void RectTransform::SetOffsetMax(Vector2 offset) {
  const Vector2 change = offset - GetOffsetMax();
  sizeDelta += change;
  anchoredPosition += Vector2::Scale(change, pivot);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const int i = static_cast<int>(axis);
  const UiRect parent = ParentRect();
  sizeDelta[i] = size - parent.Size()[i] * (anchorMax[i] - anchorMin[i]);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  const bool vertical = edge == Edge::Top || edge == Edge::Bottom;
  const int i = vertical ? 1 : 0;
  const bool fromEnd = edge == Edge::Top || edge == Edge::Right;
  const float anchor = fromEnd ? 1.0f : 0.0f;
  anchorMin[i] = anchor;
  anchorMax[i] = anchor;
  sizeDelta[i] = size;
  const float pivotOffset = size * pivot[i];
  anchoredPosition[i] = fromEnd ? -inset - size + pivotOffset : inset + pivotOffset;
}

void RectTransform::Stretch() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  sizeDelta = {0, 0};
  anchoredPosition = {0, 0};
}

RectTransform& RectOf(engine::GameObject& object) {
  if (RectTransform* existing = RectTransform::Of(object))
    return *existing;
  return object.AddComponent<RectTransform>();
}

engine::GameObject& CreateUiObject(engine::GameObject& parent, std::string name) {
  engine::GameObject& child = parent.CreateChild(std::move(name));
  child.AddComponent<RectTransform>();
  return child;
}

}  // namespace ui
