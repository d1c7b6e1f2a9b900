/*
 * Lays children out along a main axis, where they share the space, and a cross axis, where each is
 * fitted alone. ChildSizes turns a child and the group's flags into minimum, preferred and
 * flexible sizes; measuring and both arranging passes use it, so they agree on what a child needs.
 */
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "platform/ui/RectTransform.h"

namespace ui {

HorizontalOrVerticalLayoutGroup::AxisSizes HorizontalOrVerticalLayoutGroup::ChildSizes(
    const LayoutItem& child, int axis) const {
  AxisSizes sizes{};
  if (ControlsSize(axis)) {
    // Preferred is raised to the minimum, so later steps can rely on min <= preferred.
    sizes = {child.min[axis], std::max(child.min[axis], child.preferred[axis]),
             child.flexible[axis]};
  } else {
    // A child the group does not size takes part with its current size and cannot shrink.
    const float current = child.size[axis];
    sizes = {current, current, 0.0f};
  }
  if (ForceExpands(axis))
    sizes.flexible = std::max(sizes.flexible, 1.0f);
  return sizes;
}

Vector2 HorizontalOrVerticalLayoutGroup::PreferredSize(
    const std::vector<LayoutItem>& children) const {
  const int main = m_vertical ? 1 : 0;
  Vector2 total;
  for (int axis = 0; axis < 2; ++axis) {
    float value = 0.0f;
    for (const LayoutItem& child : children) {
      const float preferred = ChildSizes(child, axis).preferred;
      // Sizes add up along the main axis and the largest counts across it: widths 40 and 60 with
      // spacing 10 make a row 110 wide, but a column 60 wide.
      value = axis == main ? value + preferred : std::max(value, preferred);
    }
    if (axis == main && children.size() > 1)
      value += m_spacing * static_cast<float>(children.size() - 1);
    total[axis] = value + (axis == 0 ? m_padding.Horizontal() : m_padding.Vertical());
  }
  return total;
}

void HorizontalOrVerticalLayoutGroup::Arrange(const UiRect& self,
                                              const std::vector<LayoutItem>& children) const {
  const int main = m_vertical ? 1 : 0;
  ArrangeAlongMainAxis(self, children, main);
  ArrangeAlongCrossAxis(self, children, 1 - main);
}

void HorizontalOrVerticalLayoutGroup::ArrangeAlongCrossAxis(const UiRect& self,
                                                            const std::vector<LayoutItem>& children,
                                                            int axis) const {
  const float size = self.Size()[axis];
  const float inner = size - (axis == 0 ? m_padding.Horizontal() : m_padding.Vertical());
  for (const LayoutItem& child : children) {
    const AxisSizes sizes = ChildSizes(child, axis);
    const float upper = sizes.flexible > 0.0f ? size : sizes.preferred;
    // A flexible child fills the inner size, others stop at preferred. With inner 100, minimum 20
    // and preferred 60, that is 100 or 60. The minimum wins even if it overflows, and the inner
    // max keeps the clamp's bounds in order.
    const float required = std::clamp(inner, sizes.min, std::max(sizes.min, upper));
    const float start = StartOffset(self, axis, required);
    if (ControlsSize(axis)) {
      SetChildAlongAxis(*child.rect, axis, start, required);
    } else {
      const float offsetInCell = (required - child.size[axis]) * AlignmentOnAxis(axis);
      SetChildAlongAxis(*child.rect, axis, start + offsetInCell, child.size[axis]);
    }
  }
}

void HorizontalOrVerticalLayoutGroup::ArrangeAlongMainAxis(const UiRect& self,
                                                           const std::vector<LayoutItem>& children,
                                                           int axis) const {
  const float size = self.Size()[axis];
  const float paddingTotal = axis == 0 ? m_padding.Horizontal() : m_padding.Vertical();
  float totalMin = paddingTotal;
  float totalPreferred = paddingTotal;
  float totalFlexible = 0.0f;
  for (size_t i = 0; i < children.size(); ++i) {
    const AxisSizes sizes = ChildSizes(children[i], axis);
    const float gap = i > 0 ? m_spacing : 0.0f;
    totalMin += sizes.min + gap;
    totalPreferred += sizes.preferred + gap;
    totalFlexible += sizes.flexible;
  }
  float position = axis == 0 ? m_padding.left : m_padding.top;
  // Alignment matters only when space is left that no child absorbs; otherwise the children start
  // at the padding.
  if (totalFlexible == 0.0f && totalPreferred < size)
    position = StartOffset(self, axis, totalPreferred - paddingTotal);
  // Says how far children grow from minimum (0) to preferred (1). Two children of minimum 50 and
  // preferred 100 in a size of 150 give (150 - 100) / (200 - 100) = 0.5, so 75 each. Equal totals
  // would divide by zero, hence the check.
  const float minToPreferred =
      totalMin != totalPreferred
          ? std::clamp((size - totalMin) / (totalPreferred - totalMin), 0.0f, 1.0f)
          : 0.0f;
  // Space beyond preferred is split by flexible weight: in a size of 300 the same two children
  // with weight 1 get 50 more each, 150 in all.
  const float perFlexible = size > totalPreferred && totalFlexible > 0.0f
                                ? (size - totalPreferred) / totalFlexible
                                : 0.0f;
  for (const LayoutItem& child : children) {
    const AxisSizes sizes = ChildSizes(child, axis);
    const float childSize =
        sizes.min + (sizes.preferred - sizes.min) * minToPreferred + sizes.flexible * perFlexible;
    if (ControlsSize(axis)) {
      SetChildAlongAxis(*child.rect, axis, position, childSize);
    } else {
      // The child keeps its size and is aligned within its cell: 50 in a cell of 150 at alignment
      // 0.5 is shifted by 50.
      const float offsetInCell = (childSize - child.size[axis]) * AlignmentOnAxis(axis);
      SetChildAlongAxis(*child.rect, axis, position + offsetInCell, child.size[axis]);
    }
    // Advances by the cell, not by the child's own size, so children that keep their size still
    // spread out.
    position += childSize + m_spacing;
  }
}

}  // namespace ui
