/*
 * Declares the shared base of row and column groups: a flag set at construction picks the main
 * axis, and per-axis flags decide whether children are resized and whether they claim spare space.
 * The private helpers take an axis number, so one set of code serves both directions.
 */
#pragma once

#include "platform/ui/LayoutGroup.h"

namespace ui {

// Children in one row or one column, with spacing; optionally sized by the group
// (childControl*) and stretched to fill it (childForceExpand*).
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float GetSpacing() const { return m_spacing; }
  void SetSpacing(float spacing) { Set(m_spacing, spacing); }
  bool GetChildControlWidth() const { return m_childControlWidth; }
  void SetChildControlWidth(bool control) { Set(m_childControlWidth, control); }
  bool GetChildControlHeight() const { return m_childControlHeight; }
  void SetChildControlHeight(bool control) { Set(m_childControlHeight, control); }
  bool GetChildForceExpandWidth() const { return m_childForceExpandWidth; }
  void SetChildForceExpandWidth(bool expand) { Set(m_childForceExpandWidth, expand); }
  bool GetChildForceExpandHeight() const { return m_childForceExpandHeight; }
  void SetChildForceExpandHeight(bool expand) { Set(m_childForceExpandHeight, expand); }

  Vector2 PreferredSize(const std::vector<LayoutItem>& children) const override;
  void Arrange(const UiRect& self, const std::vector<LayoutItem>& children) const override;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : m_vertical(vertical) {}

 private:
  // Sizes of one child on one axis; `flexible` is a weight for sharing spare space, not a length.
  struct AxisSizes {
    float min, preferred, flexible;
  };
  AxisSizes ChildSizes(const LayoutItem& child, int axis) const;
  // Axis 0 is width and 1 is height, here and in the helpers below.
  bool ControlsSize(int axis) const {
    return axis == 0 ? m_childControlWidth : m_childControlHeight;
  }
  bool ForceExpands(int axis) const {
    return axis == 0 ? m_childForceExpandWidth : m_childForceExpandHeight;
  }
  void ArrangeAlongMainAxis(const UiRect& self, const std::vector<LayoutItem>& children,
                            int axis) const;
  void ArrangeAlongCrossAxis(const UiRect& self, const std::vector<LayoutItem>& children,
                             int axis) const;

  bool m_vertical;
  float m_spacing = 0.0f;
  // With these defaults children keep their size but their cells stretch: two children 50 wide in
  // a row of 300 without padding each get a cell of 150.
  bool m_childControlWidth = false;
  bool m_childControlHeight = false;
  bool m_childForceExpandWidth = true;
  bool m_childForceExpandHeight = true;
};

}  // namespace ui
