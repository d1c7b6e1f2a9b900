#pragma once

#include "platform/ui/LayoutGroup.h"

namespace ui {

// Children in one row or one column, with spacing; optionally sized by the group
// (childControl*) and stretched to fill it (childForceExpand*).
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0.0f;
  bool childControlWidth = false;
  bool childControlHeight = false;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;

  Vector2 PreferredSize(const std::vector<LayoutItem>& children) const override;
  void Arrange(const UiRect& self, const std::vector<LayoutItem>& children) const override;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : m_vertical(vertical) {}

 private:
  struct AxisSizes {
    float min, preferred, flexible;
  };
  AxisSizes ChildSizes(const LayoutItem& child, int axis) const;
  bool ControlsSize(int axis) const { return axis == 0 ? childControlWidth : childControlHeight; }
  bool ForceExpands(int axis) const {
    return axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  }
  void ArrangeAlongMainAxis(const UiRect& self, const std::vector<LayoutItem>& children,
                            int axis) const;
  void ArrangeAlongCrossAxis(const UiRect& self, const std::vector<LayoutItem>& children,
                             int axis) const;

  bool m_vertical;
};

}  // namespace ui
