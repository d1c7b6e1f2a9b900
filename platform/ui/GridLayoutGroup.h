#pragma once

#include "platform/ui/LayoutGroup.h"

namespace ui {

// Children in cells of one size, filled row by row from the top-left.
class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  Vector2 GetCellSize() const { return m_cellSize; }
  void SetCellSize(Vector2 size) { Set(m_cellSize, size); }
  Vector2 GetSpacing() const { return m_spacing; }
  void SetSpacing(Vector2 spacing) { Set(m_spacing, spacing); }
  Constraint GetConstraint() const { return m_constraint; }
  void SetConstraint(Constraint constraint) { Set(m_constraint, constraint); }
  int GetConstraintCount() const { return m_constraintCount; }
  void SetConstraintCount(int count) { Set(m_constraintCount, count); }

  Vector2 PreferredSize(const std::vector<LayoutItem>& children) const override;
  void Arrange(const UiRect& self, const std::vector<LayoutItem>& children) const override;

  // Columns for `count` children in a group of the given width.
  int Columns(size_t count, float width) const;

 private:
  Vector2 m_cellSize{100.0f, 100.0f};
  Vector2 m_spacing;
  Constraint m_constraint = Constraint::Flexible;
  int m_constraintCount = 2;
};

}  // namespace ui
