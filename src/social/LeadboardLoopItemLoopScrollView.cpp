/*
 * Feeds ranking entries to a recycling list. The entries are stored first, then the item count is
 * set and the rows in view are redrawn. The list asks for a row by index, and that row is handed
 * the entry at the same index.
 */
#include "src/social/LeadboardLoopItemLoopScrollView.h"

#include <utility>

#include "platform/ui/ComponentRegistry.h"
#include "src/social/LeadboardLoopItem.h"

namespace game {

void LeadboardLoopItemLoopScrollView::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<LeadboardLoopItemLoopScrollView>("LeadboardLoopItemLoopScrollView")
      .Inherit<ui::RecyclingListView>(registry.Find("ListView"))
      .TemplateField("m_originalItem", &LeadboardLoopItemLoopScrollView::m_originalItem);
}

void LeadboardLoopItemLoopScrollView::GenerateList(std::vector<std::shared_ptr<ILoopData>> datas,
                                                   bool resetPos) {
  Rows rows = RowsAs<LeadboardData>(datas);
  // Differing sizes mean that some entry was not a ranking entry. With 5 entries in and 4
  // converted, the whole list is emptied instead of showing the 4.
  if (rows.size() != datas.size()) {
    _loopListData.clear();
    SetListItemCount(0, resetPos);
    return;
  }
  GenerateList(std::move(rows), resetPos);
}

void LeadboardLoopItemLoopScrollView::GenerateList(Rows datas, bool resetPos) {
  // Stored before the count is set, so a row requested during that call already reads the new
  // entries.
  _loopListData = std::move(datas);
  SetListItemCount(static_cast<int>(_loopListData.size()), resetPos);
  RefreshAllShownItem();  // rows in view may now show other players
}

engine::GameObject* LeadboardLoopItemLoopScrollView::ScrollViewUpdate(ui::RecyclingListView&,
                                                                      int index) {
  if (index < 0 || static_cast<size_t>(index) >= _loopListData.size())
    return nullptr;
  engine::GameObject* object = NewRow();
  if (auto* row = object != nullptr ? object->GetComponent<LeadboardLoopItem>() : nullptr)
    row->SetData(_loopListData[static_cast<size_t>(index)], index, {});
  return object;
}

}  // namespace game
