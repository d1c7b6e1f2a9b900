/*
 * Holds the typed ranking rows of the list and hands them to row objects as the recycling list
 * asks for an index. GenerateList stores the rows, sets the count and refreshes what is in view;
 * ScrollViewUpdate then reads the stored rows by index.
 */
#include "src/social/events/RouletteLeaderboard_LoopScrollView.h"

#include <utility>

#include "platform/ui/ComponentRegistry.h"
#include "src/social/events/RouletteLeaderboard_LoopItem.h"

namespace game {

void RouletteLeaderboard_LoopScrollView::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<RouletteLeaderboard_LoopScrollView>("RouletteLeaderboard_LoopScrollView")
      .Inherit<ui::RecyclingListView>(registry.Find("ListView"))
      .TemplateField("m_originalItem", &RouletteLeaderboard_LoopScrollView::m_originalItem);
}

// Turns the untyped rows into rankings and passes them to the typed overload. When the number of
// converted rows differs from the number given, the list is emptied instead of showing a ranking
// with gaps.
void RouletteLeaderboard_LoopScrollView::GenerateList(std::vector<std::shared_ptr<ILoopData>> datas,
                                                      bool resetPos) {
  std::vector<std::shared_ptr<const RouletteRanking>> rows;
  for (auto& row : RowsAs<RouletteRanking>(datas))
    rows.push_back(std::move(row));
  if (rows.size() != datas.size()) {
    m_loopListData.clear();
    SetListItemCount(0, false);
    return;
  }
  GenerateList(std::move(rows), resetPos);
}

void RouletteLeaderboard_LoopScrollView::GenerateList(
    std::vector<std::shared_ptr<const RouletteRanking>> datas, bool resetPos) {
  // The rows are replaced before the count is set, because ScrollViewUpdate checks its index
  // against them.
  m_loopListData = std::move(datas);
  SetListItemCount(static_cast<int>(m_loopListData.size()), resetPos);
  RefreshAllShownItem();  // rows in view may now show other players
}

engine::GameObject* RouletteLeaderboard_LoopScrollView::ScrollViewUpdate(ui::RecyclingListView&,
                                                                         int index) {
  // Answers null for an index outside the rows: with 10 rows, 0 to 9 are served and -1 or 10 are
  // not. The sign is tested before the cast to an unsigned type.
  if (index < 0 || static_cast<size_t>(index) >= m_loopListData.size())
    return nullptr;
  engine::GameObject* object = NewRow();
  if (auto* row = object ? object->GetComponent<RouletteLeaderboard_LoopItem>() : nullptr)
    row->SetData(m_loopListData[static_cast<size_t>(index)], index, {});
  return object;
}

}  // namespace game
