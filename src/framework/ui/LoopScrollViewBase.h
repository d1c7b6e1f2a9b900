#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Prefab.h"
#include "platform/ui/RecyclingListView.h"
#include "src/framework/ui/ILoopData.h"

namespace game {

// Base of the recycling lists: the view keeps row objects only for rows in view and asks
// ScrollViewUpdate for the row of an index whenever it comes into view. Rows are made from
// `m_originalItem`, pooled under its name.
class LoopScrollViewBase : public ui::RecyclingListView {
 public:
  engine::Prefab m_originalItem;  // template wiring: the row template

  // Once per view: no rows, ScrollViewUpdate as the row provider. Later calls do nothing.
  virtual void Init();
  // Keeps the rows and sets the row count; rows of another type than the list shows set
  // the count to 0.
  virtual void GenerateList(std::vector<std::shared_ptr<ILoopData>> datas, bool resetPos) = 0;

  bool IsBaseInitialised() const { return m_baseInit; }

 protected:
  void Start() override;
  // The row object for `index`, or nullptr outside the list.
  virtual engine::GameObject* ScrollViewUpdate(ui::RecyclingListView& view, int index) = 0;
  // A row object from the pool of the row template.
  engine::GameObject* NewRow();

  // The rows as type T; empty when any row is of another type.
  template <typename T>
  static std::vector<std::shared_ptr<T>> RowsAs(
      const std::vector<std::shared_ptr<ILoopData>>& datas) {
    std::vector<std::shared_ptr<T>> rows;
    rows.reserve(datas.size());
    for (const auto& data : datas) {
      auto row = std::dynamic_pointer_cast<T>(data);
      if (!row)
        return {};
      rows.push_back(std::move(row));
    }
    return rows;
  }

  bool m_baseInit = false;
};

}  // namespace game
