#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Prefab.h"
#include "platform/ui/UiMath.h"
#include "src/framework/ui/LoopScrollViewBase.h"
#include "src/network/BattleHistoryRecord.h"

namespace ui {
class ComponentRegistry;
}

namespace game {

// The battle history's list: report rows from the first template, the separator from the
// second, and an end-of-list signal while scrolled to the bottom.
class BattleHistoryLoopScrollView : public LoopScrollViewBase {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  engine::Prefab m_lineItem;  // template 1: the separator row

  std::function<void()> OnLeaveRectEnd;
  std::function<void()> OnReachedEndOfData;
  std::function<void(const BattleHistoryRecord&)> OnRevenge;

  // The scroll listener is removed and added again, so it is never there twice.
  void Init() override;
  void GenerateList(std::vector<std::shared_ptr<ILoopData>> datas, bool resetPos) override;
  void GenerateList(std::vector<BattleHistoryRecord> datas, bool resetPos);
  void OnScrolledToEnd(ui::Vector2 position);

  const std::vector<BattleHistoryRecord>& Rows() const { return m_loopListData; }
  bool AtScrollEnd() const { return m_atScrollEnd; }

 protected:
  engine::GameObject* ScrollViewUpdate(ui::RecyclingListView& view, int index) override;

 private:
  std::vector<BattleHistoryRecord> m_loopListData;
  bool m_atScrollEnd = false;
  bool m_lineRegistered = false;
  engine::Event<ui::Vector2>::Id m_scrollListener = 0;
};

}  // namespace game
