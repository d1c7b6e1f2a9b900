/*
 * Shows battle reports and separator lines in one recycled list, and tells its owner about
 * reaching the end and about revenge clicks. Init prepares the line template and the scroll
 * listener, GenerateList stores the rows, and ScrollViewUpdate builds the object for an index from
 * those stored rows.
 */
#include "src/slot/BattleHistoryLoopScrollView.h"

#include <utility>

#include "platform/ui/ComponentRegistry.h"
#include "src/slot/BattleHistoryLoopItem.h"
#include "src/slot/BattleHistoryLoopLine.h"

namespace game {

namespace {
constexpr float kEndOfList = 0.01f;
}  // namespace

void BattleHistoryLoopScrollView::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<BattleHistoryLoopScrollView>("BattleHistoryLoopScrollView")
      .Inherit<ui::RecyclingListView>(registry.Find("ListView"))
      .TemplateField("m_originalItem", &BattleHistoryLoopScrollView::m_originalItem)
      .TemplateField("m_lineItem", &BattleHistoryLoopScrollView::m_lineItem);
}

void BattleHistoryLoopScrollView::Init() {
  LoopScrollViewBase::Init();
  // The flag keeps a repeated Init from registering the line template twice.
  if (!m_lineRegistered && m_lineItem.IsValid()) {
    m_lineRegistered = true;
    RegisterTemplate(m_lineItem);
  }
  // The old listener goes first, or a second Init would report each scroll twice.
  onValueChanged.Remove(m_scrollListener);
  m_scrollListener =
      onValueChanged.Add(this, [this](ui::Vector2 position) { OnScrolledToEnd(position); });
  m_atScrollEnd = false;
}

void BattleHistoryLoopScrollView::GenerateList(std::vector<std::shared_ptr<ILoopData>> datas,
                                               bool resetPos) {
  std::vector<BattleHistoryRecord> rows;
  for (const auto& row : RowsAs<BattleHistoryRecord>(datas))
    rows.push_back(*row);
  GenerateList(std::move(rows), resetPos);
}

void BattleHistoryLoopScrollView::GenerateList(std::vector<BattleHistoryRecord> datas,
                                               bool resetPos) {
  // Stored before the count is set, because ScrollViewUpdate looks rows up here by index.
  m_loopListData = std::move(datas);
  SetListItemCount(static_cast<int>(m_loopListData.size()), resetPos);
  RefreshAllShownItem();  // rows in view may now show other records
}

// Fires on every change while at the end, so a drag against the bottom asks again.
void BattleHistoryLoopScrollView::OnScrolledToEnd(ui::Vector2 position) {
  // The end lies at y = 0 with a little slack: 0.005 counts as the end, 0.02 does not.
  if (position.y <= kEndOfList) {
    if (OnReachedEndOfData)
      OnReachedEndOfData();
    m_atScrollEnd = true;
  } else if (m_atScrollEnd) {
    // Reported once per departure, since the flag is cleared below until the end is reached again.
    if (OnLeaveRectEnd)
      OnLeaveRectEnd();
    m_atScrollEnd = false;
  }
}

engine::GameObject* BattleHistoryLoopScrollView::ScrollViewUpdate(ui::RecyclingListView&,
                                                                  int index) {
  // An index outside the rows, such as 3 when there are three, yields no object.
  if (index < 0 || static_cast<size_t>(index) >= m_loopListData.size())
    return nullptr;
  const BattleHistoryRecord& record = m_loopListData[static_cast<size_t>(index)];
  if (record.IsSeparateLine) {
    engine::GameObject* object = NewListViewItem(m_lineItem.GetName());
    if (auto* line = object ? object->GetComponent<BattleHistoryLoopLine>() : nullptr)
      line->SetData(record, index, {});
    return object;
  }
  engine::GameObject* object = NewRow();
  if (auto* item = object ? object->GetComponent<BattleHistoryLoopItem>() : nullptr) {
    item->SetData(record, index, [this](BattleHistoryRecord clicked) {
      // OnRevenge is read at the click, so a handler set after the row was built still applies.
      if (OnRevenge)
        OnRevenge(clicked);
    });
  }
  return object;
}

}  // namespace game
