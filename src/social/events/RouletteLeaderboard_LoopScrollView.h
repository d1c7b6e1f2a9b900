/*
 * Declares a scroll list that keeps its own typed copy of the ranking rows, filled through either
 * GenerateList overload and read back by index when a row comes into view.
 */
#pragma once

#include <memory>
#include <vector>

#include "src/framework/ui/LoopScrollViewBase.h"
#include "src/social/events/RouletteRanking.h"

namespace ui {
class ComponentRegistry;
}

namespace game {

// The event leaderboard's recycling list: one row per ranked player, in the server's order.
class RouletteLeaderboard_LoopScrollView : public LoopScrollViewBase {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  void GenerateList(std::vector<std::shared_ptr<ILoopData>> datas, bool resetPos) override;
  void GenerateList(std::vector<std::shared_ptr<const RouletteRanking>> datas, bool resetPos);

  const std::vector<std::shared_ptr<const RouletteRanking>>& Rows() const { return m_loopListData; }

 protected:
  engine::GameObject* ScrollViewUpdate(ui::RecyclingListView& view, int index) override;

 private:
  // ScrollViewUpdate's index points into this vector, so its size and the list's item count are
  // changed together.
  std::vector<std::shared_ptr<const RouletteRanking>> m_loopListData;
};

}  // namespace game
