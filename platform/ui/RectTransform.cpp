/*
 * Computes a node's rectangle and transform on demand from its anchors, pivot, position and size,
 * and turns requests in other terms back into those fields. Reading walks up the parents: a
 * rectangle needs its parent's rectangle, and a world transform is the product of the local ones
 * from the root down. The composite setters end in the basic ones, which ignore an equal value and
 * otherwise store it and report the node to UiChanges. The component cache that Parts fills is
 * separate and holds until its partsValid flag is cleared.
 */
#include "platform/ui/RectTransform.h"

#include <typeinfo>

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Mask.h"
#include "platform/ui/UiChanges.h"

namespace ui {

// The equality test keeps a repeated write from reporting a change. UiChanges is told only after
// the field holds its new value; the other basic setters follow the same pattern.
void RectTransform::SetAnchorMin(Vector2 value) {
  if (m_anchorMin == value)
    return;
  m_anchorMin = value;
  UiChanges::Geometry(*this);
}

void RectTransform::SetAnchorMax(Vector2 value) {
  if (m_anchorMax == value)
    return;
  m_anchorMax = value;
  UiChanges::Geometry(*this);
}

// The anchored position is kept, so the rectangle itself shifts. With both anchors at one point
// and a width of 100, going from pivot 0.5 to 0 turns a span of -50..50 around the pivot's place
// into 0..100.
void RectTransform::SetPivot(Vector2 value) {
  if (m_pivot == value)
    return;
  m_pivot = value;
  UiChanges::Geometry(*this);
}

void RectTransform::SetAnchoredPosition(Vector2 value) {
  if (m_anchoredPosition == value)
    return;
  m_anchoredPosition = value;
  UiChanges::Geometry(*this);
}

void RectTransform::SetSizeDelta(Vector2 value) {
  if (m_sizeDelta == value)
    return;
  m_sizeDelta = value;
  UiChanges::Geometry(*this);
}

void RectTransform::SetLocalScale(Vector2 value) {
  if (m_localScale == value)
    return;
  m_localScale = value;
  UiChanges::Geometry(*this);
}

void RectTransform::SetLocalRotation(float degrees) {
  if (m_localRotation == degrees)
    return;
  m_localRotation = degrees;
  UiChanges::Geometry(*this);
}

void RectTransform::SetAnchors(Vector2 value) {
  SetAnchorMin(value);
  SetAnchorMax(value);
}

// Looks through the object's components once and reuses the result while partsValid is set. For
// group, fitter, element, graphic and mask the first live, enabled component of the kind wins,
// while canvas groups are all collected in component order.
const NodeCache& RectTransform::Parts() {
  if (m_cache.partsValid)
    return m_cache;
  m_cache.group = nullptr;
  m_cache.fitter = nullptr;
  m_cache.element = nullptr;
  m_cache.graphic = nullptr;
  m_cache.mask = nullptr;
  m_cache.canvasGroups.clear();
  const engine::GameObject& object = GetGameObject();
  for (size_t i = 0; i < object.ComponentCount(); ++i) {
    engine::Component& component = object.GetComponentAt(i);
    if (&component == this || !component.IsAlive() || !component.IsEnabled())
      continue;
    if (m_cache.group == nullptr)
      m_cache.group = dynamic_cast<LayoutGroup*>(&component);
    if (m_cache.fitter == nullptr)
      m_cache.fitter = dynamic_cast<ContentSizeFitter*>(&component);
    if (m_cache.element == nullptr)
      m_cache.element = dynamic_cast<LayoutElement*>(&component);
    if (m_cache.graphic == nullptr && (m_cache.graphic = dynamic_cast<Graphic*>(&component)))
      continue;
    if (m_cache.mask == nullptr && (m_cache.mask = dynamic_cast<const Mask*>(&component)))
      continue;
    if (auto* group = dynamic_cast<const CanvasGroup*>(&component))
      m_cache.canvasGroups.push_back(group);
  }
  m_cache.partsValid = true;
  return m_cache;
}

RectTransform* RectTransform::Of(const engine::GameObject& object) {
  if (object.ComponentCount() > 0) {
    engine::Component& first = object.GetComponentAt(0);
    // The exact type match makes the static_cast valid without a dynamic_cast. A derived type or a
    // dead first component goes through the normal search instead.
    if (typeid(first) == typeid(RectTransform) && first.IsAlive())
      return static_cast<RectTransform*>(&first);
  }
  return object.GetComponent<RectTransform>();
}

RectTransform* RectTransform::Parent() const {
  engine::GameObject* parent = GetGameObject().GetParent();
  return parent != nullptr ? Of(*parent) : nullptr;
}

// Goes through GetRect of the parent, which asks for its own parent's rectangle in turn, up to the
// root.
UiRect RectTransform::ParentRect() const {
  const RectTransform* parent = Parent();
  return parent != nullptr ? parent->GetRect() : UiRect{};
}

UiRect RectTransform::RectIn(const UiRect& parentRect) const {
  // The anchors' share of the parent plus the size delta. With a parent 400 wide, anchors 0.25 to
  // 0.75 and a delta of 20, the width is 200 + 20 = 220, and a pivot of 0.5 puts the left edge at
  // -110.
  const Vector2 size = Vector2::Scale(parentRect.Size(), m_anchorMax - m_anchorMin) + m_sizeDelta;
  return {-m_pivot.x * size.x, -m_pivot.y * size.y, size.x, size.y};
}

Vector2 RectTransform::LocalPositionIn(const UiRect& parentRect) const {
  // The Lerp at 0 yields m_anchorMin, so the reference is the point that lies at the pivot's
  // fraction of the anchor span. Anchors 0.25 and 0.75 with pivot 0.5 give 0.5, the middle of the
  // parent.
  const Vector2 reference = Vector2::Lerp(m_anchorMin, m_anchorMax, 0.0f) +
                            Vector2::Scale(m_anchorMax - m_anchorMin, m_pivot);
  return parentRect.Min() + Vector2::Scale(parentRect.Size(), reference) + m_anchoredPosition;
}

UiRect RectTransform::GetRect() const {
  return RectIn(ParentRect());
}

Vector2 RectTransform::GetLocalPosition() const {
  return LocalPositionIn(ParentRect());
}

void RectTransform::SetLocalPosition(Vector2 position) {
  // The local position moves one for one with the anchored position, so adding the difference is
  // enough and the anchors stay as they are.
  SetAnchoredPosition(m_anchoredPosition + position - GetLocalPosition());
}

Affine2D RectTransform::LocalToParent() const {
  return Affine2D::TRS(GetLocalPosition(), m_localRotation, m_localScale);
}

Affine2D RectTransform::LocalToWorld() const {
  const RectTransform* parent = Parent();
  // The rightmost factor applies first: a point goes from this node into the parent's space, then
  // on to the world.
  return parent != nullptr ? parent->LocalToWorld() * LocalToParent() : LocalToParent();
}

void RectTransform::SetWorldPosition(Vector2 world) {
  const RectTransform* parent = Parent();
  // Undoes the parent's transform to get the point in the parent's space; at a root, world and
  // parent space are the same.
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
  // Adds plain degrees rather than reading an angle from the matrix, so full turns are kept: 720
  // under a parent at 90 gives 810.
  float total = 0.0f;
  for (const RectTransform* node = this; node != nullptr; node = node->Parent())
    total += node->m_localRotation;
  return total;
}

Vector2 RectTransform::GetOffsetMin() const {
  // The distance of the lower-left corner from the lower-left anchor; the parent's size cancels
  // out, so it is not needed here.
  return m_anchoredPosition - Vector2::Scale(m_sizeDelta, m_pivot);
}

Vector2 RectTransform::GetOffsetMax() const {
  return m_anchoredPosition + Vector2::Scale(m_sizeDelta, Vector2{1, 1} - m_pivot);
}

void RectTransform::SetOffsetMin(Vector2 offset) {
  // Moves the lower-left corner and leaves the upper-right one in place. With delta 100, pivot 0.5
  // and position 0 the minimum is -50; setting -30 is a change of 20, so the delta becomes 80 and
  // the position 10, and the maximum is still 10 + 40 = 50.
  const Vector2 change = offset - GetOffsetMin();
  SetSizeDelta(m_sizeDelta - change);
  SetAnchoredPosition(m_anchoredPosition + Vector2::Scale(change, Vector2{1, 1} - m_pivot));
}

void RectTransform::SetOffsetMax(Vector2 offset) {
  // The mirror of SetOffsetMin: the size grows by the change and the pivot moves by its own share
  // of it, which holds the lower-left corner.
  const Vector2 change = offset - GetOffsetMax();
  SetSizeDelta(m_sizeDelta + change);
  SetAnchoredPosition(m_anchoredPosition + Vector2::Scale(change, m_pivot));
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const int i = static_cast<int>(axis);
  const UiRect parent = ParentRect();
  Vector2 sizeDelta = m_sizeDelta;
  // Takes off what the anchors already span. For a size of 300 in a parent of 400 with anchors 0
  // and 1, the delta is -100.
  sizeDelta[i] = size - parent.Size()[i] * (m_anchorMax[i] - m_anchorMin[i]);
  SetSizeDelta(sizeDelta);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  const bool vertical = edge == Edge::Top || edge == Edge::Bottom;
  const int i = vertical ? 1 : 0;
  const bool fromEnd = edge == Edge::Top || edge == Edge::Right;
  const float anchor = fromEnd ? 1.0f : 0.0f;
  // Starting from the current values leaves the other axis untouched.
  Vector2 anchorMin = m_anchorMin;
  Vector2 anchorMax = m_anchorMax;
  Vector2 sizeDelta = m_sizeDelta;
  Vector2 position = m_anchoredPosition;
  anchorMin[i] = anchor;
  anchorMax[i] = anchor;
  sizeDelta[i] = size;
  const float pivotOffset = size * m_pivot[i];
  // The position is that of the pivot, counted from the chosen edge. With inset 10, size 50 and
  // pivot 0.5 it is 35 from the left or bottom edge, and -10 - 50 + 25 = -35 from the right or top
  // one.
  position[i] = fromEnd ? -inset - size + pivotOffset : inset + pivotOffset;
  SetAnchorMin(anchorMin);
  SetAnchorMax(anchorMax);
  SetSizeDelta(sizeDelta);
  SetAnchoredPosition(position);
}

void RectTransform::Stretch() {
  SetAnchorMin({0, 0});
  SetAnchorMax({1, 1});
  SetSizeDelta({0, 0});
  SetAnchoredPosition({0, 0});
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
