#pragma once

#include <memory>
#include <vector>

#include "src/framework/ui/LoopScrollViewBase.h"
#include "src/social/LeadboardData.h"

namespace ui {
class ComponentRegistry;
}

namespace game {

// A ranking: one recycled row per entry.
class LeadboardLoopItemLoopScrollView : public LoopScrollViewBase {
 public:
  using Rows = std::vector<std::shared_ptr<LeadboardData>>;

  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  // Rows of another type than ranking entries make an empty list.
  void GenerateList(std::vector<std::shared_ptr<ILoopData>> datas, bool resetPos) override;
  void GenerateList(Rows datas, bool resetPos);

  const Rows& ListData() const { return _loopListData; }

 protected:
  engine::GameObject* ScrollViewUpdate(ui::RecyclingListView& view, int index) override;

 private:
  Rows _loopListData;
};

}  // namespace game
