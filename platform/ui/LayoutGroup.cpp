#include "platform/ui/LayoutGroup.h"

#include "platform/ui/RectTransform.h"

namespace ui {

float LayoutGroup::AlignmentOnAxis(int axis) const {
  const int index = static_cast<int>(childAlignment);
  return axis == 0 ? static_cast<float>(index % 3) * 0.5f : static_cast<float>(index / 3) * 0.5f;
}

float LayoutGroup::StartOffset(const UiRect& self, int axis, float required) const {
  const float withPadding = required + (axis == 0 ? padding.Horizontal() : padding.Vertical());
  const float available = self.Size()[axis];
  const float surplus = available - withPadding;
  return (axis == 0 ? padding.left : padding.top) + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float position, float size) {
  const float anchor = axis == 0 ? 0.0f : 1.0f;
  child.anchorMin[axis] = anchor;
  child.anchorMax[axis] = anchor;
  child.sizeDelta[axis] = size;
  child.anchoredPosition[axis] =
      axis == 0 ? position + size * child.pivot.x : -position - size * (1.0f - child.pivot.y);
}

}  // namespace ui
