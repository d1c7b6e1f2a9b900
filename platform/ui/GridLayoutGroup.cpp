/*
 * Measures and places children in equal cells, ignoring their own sizes. PreferredSize has no
 * width to work with and Arrange does, so a flexible grid may be measured with one column count
 * and laid out with another.
 */
#include "platform/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/RectTransform.h"

namespace ui {

int GridLayoutGroup::Columns(size_t count, float width) const {
  // Both values are at least 1, which keeps the division below and the clamp's range valid for an
  // empty group or a zero constraint.
  const int n = static_cast<int>(std::max<size_t>(count, 1));
  const int fixed = std::max(1, m_constraintCount);
  switch (m_constraint) {
    case Constraint::FixedColumnCount:
      return fixed;
    case Constraint::FixedRowCount:
      // Rounds up: 7 children in 3 rows need 3 columns.
      return (n + fixed - 1) / fixed;
    case Constraint::Flexible:
      break;
  }
  // One gap is added because n columns have only n - 1 gaps. With width 320, no padding, cells of
  // 100 and gaps of 10, 330 / 110 gives 3 columns. The small addend keeps a rounding error from
  // losing a column that fits exactly.
  const float inner = width - m_padding.Horizontal() + m_spacing.x;
  const float step = m_cellSize.x + m_spacing.x;
  const int fit = step > 0.0f ? static_cast<int>(std::floor(inner / step + 1e-3f)) : n;
  return std::clamp(fit, 1, n);
}

Vector2 GridLayoutGroup::PreferredSize(const std::vector<LayoutItem>& children) const {
  const size_t n = children.size();
  // A flexible grid is measured as nearly square: 5 children give 3 columns and 2 rows. The fixed
  // modes ignore the width, so 0 will do.
  const int columns =
      m_constraint == Constraint::Flexible
          ? static_cast<int>(std::ceil(std::sqrt(static_cast<float>(std::max<size_t>(n, 1)))))
          : Columns(n, 0.0f);
  const int rows =
      static_cast<int>((n + static_cast<size_t>(columns) - 1) / static_cast<size_t>(columns));
  auto extent = [](int cells, float cell, float gap) {
    return cells > 0 ? static_cast<float>(cells) * cell + static_cast<float>(cells - 1) * gap
                     : 0.0f;
  };
  return {extent(columns, m_cellSize.x, m_spacing.x) + m_padding.Horizontal(),
          extent(rows, m_cellSize.y, m_spacing.y) + m_padding.Vertical()};
}

void GridLayoutGroup::Arrange(const UiRect& self, const std::vector<LayoutItem>& children) const {
  if (children.empty())
    return;
  const int columns = Columns(children.size(), self.width);
  const int rows = static_cast<int>((children.size() + static_cast<size_t>(columns) - 1) /
                                    static_cast<size_t>(columns));
  // With fewer children than columns, only the filled ones count for alignment: 2 children in 4
  // columns are aligned as a block of 2.
  const int usedColumns = std::min<int>(columns, static_cast<int>(children.size()));
  const float startX =
      StartOffset(self, 0, usedColumns * m_cellSize.x + (usedColumns - 1) * m_spacing.x);
  const float startY = StartOffset(self, 1, rows * m_cellSize.y + (rows - 1) * m_spacing.y);
  for (size_t i = 0; i < children.size(); ++i) {
    const int column = static_cast<int>(i) % columns;
    const int row = static_cast<int>(i) / columns;
    SetChildAlongAxis(*children[i].rect, 0, startX + (m_cellSize.x + m_spacing.x) * column,
                      m_cellSize.x);
    SetChildAlongAxis(*children[i].rect, 1, startY + (m_cellSize.y + m_spacing.y) * row,
                      m_cellSize.y);
  }
}

}  // namespace ui
