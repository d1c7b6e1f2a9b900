/*
 * Helpers for derived groups: StartOffset finds where a block of children begins, and
 * SetChildAlongAxis then writes one child on one axis and keeps its other axis. Axis 0 runs right,
 * axis 1 down.
 */
#include "platform/ui/LayoutGroup.h"

#include "platform/ui/RectTransform.h"

namespace ui {

float LayoutGroup::AlignmentOnAxis(int axis) const {
  // Reads the value as row * 3 + column: 5 gives 1.0 across and 0.5 down.
  const int index = static_cast<int>(m_childAlignment);
  return axis == 0 ? static_cast<float>(index % 3) * 0.5f : static_cast<float>(index / 3) * 0.5f;
}

float LayoutGroup::StartOffset(const UiRect& self, int axis, float required) const {
  const float withPadding = required + (axis == 0 ? m_padding.Horizontal() : m_padding.Vertical());
  const float available = self.Size()[axis];
  // With 200 available, padding 10 on each side and 100 required, 80 is left, so centring starts
  // at 10 + 40 = 50.
  const float surplus = available - withPadding;
  return (axis == 0 ? m_padding.left : m_padding.top) + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float position, float size) {
  const float anchor = axis == 0 ? 0.0f : 1.0f;
  Vector2 anchorMin = child.GetAnchorMin();
  Vector2 anchorMax = child.GetAnchorMax();
  Vector2 sizeDelta = child.GetSizeDelta();
  Vector2 anchored = child.GetAnchoredPosition();
  const Vector2 pivot = child.GetPivot();
  anchorMin[axis] = anchor;
  anchorMax[axis] = anchor;
  sizeDelta[axis] = size;
  // Anchored y grows upward, so the way down is negated: position 20, size 40, pivot 0.5 gives
  // -40.
  anchored[axis] = axis == 0 ? position + size * pivot.x : -position - size * (1.0f - pivot.y);
  child.SetAnchorMin(anchorMin);
  child.SetAnchorMax(anchorMax);
  child.SetSizeDelta(sizeDelta);
  child.SetAnchoredPosition(anchored);
}

}  // namespace ui
