#pragma once

#include "platform/ui/LayoutGroup.h"

namespace ui {

// Children in cells of one size, filled row by row from the top-left.
class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  Vector2 cellSize{100.0f, 100.0f};
  Vector2 spacing;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  Vector2 PreferredSize(const std::vector<LayoutItem>& children) const override;
  void Arrange(const UiRect& self, const std::vector<LayoutItem>& children) const override;

  // Columns for `count` children in a group of the given width.
  int Columns(size_t count, float width) const;
};

}  // namespace ui
