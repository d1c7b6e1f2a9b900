/*
 * Shows a long list with few objects by working out which row indices overlap the view and moving
 * objects between the shown map and per-template pools. Row sizes feed the offsets, the offsets
 * set the content's length and choose the wanted rows, and each newly shown row is measured, which
 * can change the offsets again. UpdateShownRows is the central pass. LateUpdate repeats it while
 * the placement it last worked from differs from the current one, so estimated sizes give way to
 * measured ones over successive frames.
 */
#include "platform/ui/RecyclingListView.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace ui {

void RecyclingListView::RegisterTemplate(engine::Prefab prefab) {
  // The name is copied before the prefab is moved from. A second template of the same name
  // replaces the first.
  const std::string name = prefab.GetName();
  m_templates[name] = std::move(prefab);
}

void RecyclingListView::InitListView(int rowCount, RowProvider provider) {
  // The provider must be in place first, because SetListItemCount ends in UpdateShownRows, which
  // does nothing without one.
  m_provider = std::move(provider);
  SetListItemCount(rowCount, true);
}

void RecyclingListView::SetListItemCount(int rowCount, bool resetPosition) {
  // Shown rows go back to their pools before the count changes, so no index of the old list stays
  // in m_shown. A negative count becomes 0, and all measured sizes are forgotten.
  RecycleAll();
  m_count = std::max(0, rowCount);
  m_sizes.assign(static_cast<size_t>(m_count), -1.0f);
  m_offsetsDirty = true;
  ResizeContent();
  if (resetPosition && content) {
    StopMovement();
    Vector2 position = content->GetAnchoredPosition();
    position[MainAxis()] = 0.0f;
    content->SetAnchoredPosition(position);
  }
  UpdateShownRows();
}

engine::GameObject* RecyclingListView::NewListViewItem(const std::string& templateName) {
  auto& pool = m_pool[templateName];
  // Pooled references whose object has since been destroyed are dropped until a live one turns up.
  // A reused row keeps whatever its last use left in it, so the provider has to fill it afresh.
  while (!pool.empty()) {
    engine::Ref<engine::GameObject> ref = pool.back();
    pool.pop_back();
    if (engine::GameObject* row = ref.Get()) {
      row->SetActive(true);
      return row;
    }
  }
  auto found = m_templates.find(templateName);
  if (found == m_templates.end() || !content) {
    engine::Log::Warning("list view has no row template \"" + templateName + "\"");
    return nullptr;
  }
  engine::GameObject& row = engine::Instantiate(found->second, content->GetGameObject());
  RectOf(row);
  row.SetName(templateName);
  // Keyed by object, so a row still returns to the right pool if its provider renames it.
  m_templateOf[&row] = templateName;
  ++m_created;
  return &row;
}

void RecyclingListView::RefreshAllShownItem() {
  // The indices are copied because Recycle and ShowRow both change m_shown. Recycling just before
  // showing lets the provider get the same object back from the pool.
  std::vector<int> indices;
  for (const auto& [index, row] : m_shown)
    indices.push_back(index);
  for (int index : indices) {
    Recycle(index);
    ShowRow(index);
  }
}

void RecyclingListView::MovePanelToItemIndex(int index, float offset) {
  if (!content || m_count == 0)
    return;
  RebuildOffsets();
  const float target = RowStart(std::clamp(index, 0, m_count - 1)) + offset;
  // The furthest the content can scroll before its end meets the view's end. Twenty rows of 100
  // with spacing 10 are 2190 long; in a view of 400 the room is 1790, so row 5 lands at 550 but
  // row 19, which starts at 2090, stops at 1790.
  const float room = std::max(0.0f, ContentLength() - ViewBounds().Size()[MainAxis()]);
  const float distance = std::clamp(target, 0.0f, room);
  StopMovement();
  Vector2 position = content->GetAnchoredPosition();
  // A vertical list scrolls by moving its content up, a horizontal one by moving it left.
  position[MainAxis()] = vertical ? distance : -distance;
  content->SetAnchoredPosition(position);
  UpdateShownRows();
}

engine::GameObject* RecyclingListView::GetShownItemByIndex(int index) const {
  auto it = m_shown.find(index);
  return it == m_shown.end() ? nullptr : it->second.object.Get();
}

float RecyclingListView::DefaultSize() const {
  // The 100 serves until a row with a positive size has been measured.
  return m_defaultSize > 0.0f ? m_defaultSize : 100.0f;
}

void RecyclingListView::RebuildOffsets() {
  if (!m_offsetsDirty)
    return;
  m_offsets.resize(static_cast<size_t>(m_count));
  // A running sum with estimates for unseen rows. Padding 10, spacing 5, a measured row of 40 and
  // an unseen one at a default of 60 give starts of 10, 55 and 120.
  float position = m_paddingStart;
  for (int i = 0; i < m_count; ++i) {
    m_offsets[static_cast<size_t>(i)] = position;
    const float size = m_sizes[static_cast<size_t>(i)];
    position += (size >= 0.0f ? size : DefaultSize()) + m_spacing;
  }
  m_offsetsDirty = false;
  // The new version makes CurrentPlacement differ from m_placed, which triggers another pass.
  ++m_offsetsVersion;
}

float RecyclingListView::RowStart(int index) const {
  return m_offsets[static_cast<size_t>(index)];
}

// Needs current offsets when there are rows. No spacing is counted after the last row.
float RecyclingListView::ContentLength() const {
  if (m_count == 0)
    return m_paddingStart + m_paddingEnd;
  const float lastSize = m_sizes.back() >= 0.0f ? m_sizes.back() : DefaultSize();
  return m_offsets.back() + lastSize + m_paddingEnd;
}

void RecyclingListView::ResizeContent() {
  if (!content)
    return;
  RebuildOffsets();
  content->SetSizeWithCurrentAnchors(vertical ? Axis::Vertical : Axis::Horizontal, ContentLength());
}

float RecyclingListView::ScrolledDistance() const {
  const UiRect bounds = ContentBounds();
  const UiRect view = ViewBounds();
  // Negative while the content is pulled past its start.
  return vertical ? bounds.YMax() - view.YMax() : view.XMin() - bounds.XMin();
}

float RecyclingListView::MeasureRow(engine::GameObject& row) const {
  return RectOf(row).GetRect().Size()[MainAxis()];
}

void RecyclingListView::Place(engine::GameObject& row, int index) {
  RectTransform& rect = RectOf(row);
  const int axis = MainAxis();
  const float size = rect.GetSizeDelta()[axis];
  const float start = RowStart(index);
  Vector2 anchorMin = rect.GetAnchorMin();
  Vector2 anchorMax = rect.GetAnchorMax();
  Vector2 position = rect.GetAnchoredPosition();
  anchorMin[axis] = anchorMax[axis] = vertical ? 1.0f : 0.0f;
  // Puts the pivot where the row's leading edge meets its start. In a vertical list y grows
  // upwards from the top anchor: start 220, size 100 and pivot 0.5 give -270, so the top edge is
  // at -220.
  position[axis] =
      vertical ? -start - size * (1.0f - rect.GetPivot().y) : start + size * rect.GetPivot().x;
  rect.SetAnchorMin(anchorMin);
  rect.SetAnchorMax(anchorMax);
  rect.SetAnchoredPosition(position);
}

void RecyclingListView::ShowRow(int index) {
  // A null answer leaves the index out of m_shown, so a later pass asks again if the row is still
  // wanted.
  engine::GameObject* row = m_provider ? m_provider(*this, index) : nullptr;
  if (row == nullptr)
    return;
  auto name = m_templateOf.find(row);
  // A row that NewListViewItem did not make is pooled under its object's name.
  m_shown[index] = {row, name != m_templateOf.end() ? name->second : row->GetName()};
  RectTransform& rect = RectOf(*row);
  // Rows follow the list's own anchoring along it; their measured size feeds the offsets.
  const int axis = MainAxis();
  // With equal anchors the row's size no longer depends on the content's length, which this very
  // size is about to change.
  Vector2 anchorMax = rect.GetAnchorMax();
  anchorMax[axis] = rect.GetAnchorMin()[axis];
  rect.SetAnchorMax(anchorMax);
  const float size = MeasureRow(*row);
  if (m_defaultSize < 0.0f)
    m_defaultSize = size;
  if (m_sizes[static_cast<size_t>(index)] != size) {
    m_sizes[static_cast<size_t>(index)] = size;
    m_offsetsDirty = true;
    // Rebuilds the offsets at once, so that Place below reads a current start.
    ResizeContent();
  }
  Place(*row, index);
}

void RecyclingListView::Recycle(int index) {
  auto it = m_shown.find(index);
  if (it == m_shown.end())
    return;
  // A row whose object is gone is only erased, not pooled.
  if (engine::GameObject* row = it->second.object.Get()) {
    row->SetActive(false);
    m_pool[it->second.templateName].emplace_back(row);
  }
  m_shown.erase(it);
}

void RecyclingListView::RecycleAll() {
  while (!m_shown.empty())
    Recycle(m_shown.begin()->first);
}

void RecyclingListView::UpdateShownRows() {
  if (!content || !m_provider)
    return;
  RebuildOffsets();
  const Placement placement = CurrentPlacement();
  const float viewLength = ViewBounds().Size()[MainAxis()];
  const float from = ScrolledDistance();
  const float to = from + viewLength;
  // First row whose end is past the view's start; then rows until one starts past its end.
  auto firstAfter = std::upper_bound(m_offsets.begin(), m_offsets.end(), from);
  // The row before the first start beyond the scrolled distance. With starts 0, 110 and 220 and a
  // distance of 150, that is row 1. The clamp covers a content pulled past its start and an empty
  // list.
  int first = static_cast<int>(firstAfter - m_offsets.begin()) - 1;
  first = std::clamp(first, 0, std::max(0, m_count - 1));
  // Filled in ascending order, which the binary search below relies on.
  std::vector<int> wanted;
  for (int i = first; i < m_count && RowStart(i) < to; ++i)
    wanted.push_back(i);
  std::vector<int> leaving;
  for (const auto& [index, row] : m_shown) {
    if (!std::binary_search(wanted.begin(), wanted.end(), index) || !row.object)
      leaving.push_back(index);
  }
  // Leaving rows are pooled before new ones are shown, so their objects can be reused within the
  // same pass.
  for (int index : leaving)
    Recycle(index);
  for (int index : wanted) {
    if (m_shown.find(index) == m_shown.end())
      ShowRow(index);
  }
  // Measuring one row can shift those after it, so all shown rows are placed again once the sizes
  // are in.
  for (auto& [index, row] : m_shown) {
    if (engine::GameObject* object = row.object.Get()) {
      Place(*object, index);
      row.placedSize = RectOf(*object).GetSizeDelta()[MainAxis()];
    }
  }
  m_placed = placement;
}

RecyclingListView::Placement RecyclingListView::CurrentPlacement() const {
  return {ScrolledDistance(), ViewBounds().Size()[MainAxis()], m_count, m_offsetsVersion};
}

bool RecyclingListView::NeedsPlacing() const {
  if (!content || !m_provider)
    return false;
  if (!(m_placed == CurrentPlacement()))
    return true;
  // Catches what the placement does not hold: a row destroyed or resized from outside since it was
  // placed.
  for (const auto& [index, row] : m_shown) {
    const engine::GameObject* object = row.object.Get();
    const RectTransform* rect = object != nullptr ? RectTransform::Of(*object) : nullptr;
    if (rect == nullptr || rect->GetSizeDelta()[MainAxis()] != row.placedSize)
      return true;
  }
  return false;
}

void RecyclingListView::LateUpdate() {
  // Scrolling moves first, so the rows are chosen for this frame's position.
  ScrollRect::LateUpdate();
  if (NeedsPlacing())
    UpdateShownRows();
}

void RecyclingListView::LayoutSettingChanged(float& field, float value) {
  if (field == value)
    return;
  field = value;
  m_offsetsDirty = true;
  // The default placement has a count of -1, which no real list has, so the next LateUpdate runs a
  // pass.
  m_placed = {};
  ResizeContent();
}

void RecyclingListView::SetSpacing(float spacing) {
  LayoutSettingChanged(m_spacing, spacing);
}

void RecyclingListView::SetPaddingStart(float padding) {
  LayoutSettingChanged(m_paddingStart, padding);
}

void RecyclingListView::SetPaddingEnd(float padding) {
  LayoutSettingChanged(m_paddingEnd, padding);
}

}  // namespace ui
