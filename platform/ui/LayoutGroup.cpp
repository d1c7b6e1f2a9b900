#include "platform/ui/LayoutGroup.h"

#include "platform/ui/RectTransform.h"

namespace ui {

float LayoutGroup::AlignmentOnAxis(int axis) const {
  const int index = static_cast<int>(childAlignment);
  return axis == 0 ? static_cast<float>(index % 3) * 0.5f : static_cast<float>(index / 3) * 0.5f;
}

float LayoutGroup::StartOffset(const RectTransform& self, int axis, float required) const {
  const float withPadding = required + (axis == 0 ? padding.Horizontal() : padding.Vertical());
  const float available = self.GetRect().Size()[axis];
  const float surplus = available - withPadding;
  return (axis == 0 ? padding.left : padding.top) + surplus * AlignmentOnAxis(axis);
}

float LayoutGroup::CurrentSize(const RectTransform& child, int axis) {
  return child.GetRect().Size()[axis];
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float position, float size) {
  const float anchor = axis == 0 ? 0.0f : 1.0f;
  if (size < 0.0f)
    size = CurrentSize(child, axis);
  child.anchorMin[axis] = anchor;
  child.anchorMax[axis] = anchor;
  child.sizeDelta[axis] = size;
  child.anchoredPosition[axis] =
      axis == 0 ? position + size * child.pivot.x : -position - size * (1.0f - child.pivot.y);
}

}  // namespace ui
