#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/ui/ScrollRect.h"

namespace ui {

// A scroll view over many rows that keeps objects only for the rows in view. Its owner
// gives a row count and a provider; whenever row i comes into view the provider returns
// an object for it, normally taken with NewListViewItem(template name) and filled. Rows
// that leave the view go back to the pool of their template. Vertical lists run top to
// bottom, horizontal ones left to right. A row's size along the list is read from its
// rectangle when it is shown; rows not yet seen count as the first shown row's size.
class RecyclingListView : public ScrollRect {
 public:
  using RowProvider = std::function<engine::GameObject*(RecyclingListView& view, int index)>;

  float GetSpacing() const { return m_spacing; }
  void SetSpacing(float spacing);
  float GetPaddingStart() const { return m_paddingStart; }
  void SetPaddingStart(float padding);
  float GetPaddingEnd() const { return m_paddingEnd; }
  void SetPaddingEnd(float padding);

  void RegisterTemplate(engine::Prefab prefab);
  void InitListView(int rowCount, RowProvider provider);
  void SetListItemCount(int rowCount, bool resetPosition = true);
  int ItemTotalCount() const { return m_count; }
  // A row object from the template's pool (made from the template when the pool is empty);
  // nullptr for an unknown template.
  engine::GameObject* NewListViewItem(const std::string& templateName);
  // Asks the provider again for every shown row.
  void RefreshAllShownItem();
  // Scrolls so that row `index` is at the start of the view.
  void MovePanelToItemIndex(int index, float offset = 0.0f);

  int ShownItemCount() const { return static_cast<int>(m_shown.size()); }
  // The shown object of row `index`, or nullptr when it is not in view.
  engine::GameObject* GetShownItemByIndex(int index) const;
  // Row objects made so far, shown or pooled.
  int CreatedItemCount() const { return m_created; }
  bool IsInitialised() const { return static_cast<bool>(m_provider); }
  // Recycles and shows rows for the current scroll position and places them. LateUpdate
  // runs it when the scroll position, the view's size, the rows or a shown row's size
  // changed since it last ran.
  void UpdateShownRows();

 protected:
  void LateUpdate() override;

 private:
  struct ShownRow {
    engine::Ref<engine::GameObject> object;
    std::string templateName;
    float placedSize = -1.0f;  // its size along the list when last placed
  };
  // What the shown rows and their places follow.
  struct Placement {
    float from = 0.0f;
    float viewLength = 0.0f;
    int count = -1;
    uint64_t offsets = 0;  // m_offsetsVersion
    bool operator==(const Placement&) const = default;
  };

  int MainAxis() const { return vertical ? 1 : 0; }
  float RowStart(int index) const;
  float DefaultSize() const;
  float ContentLength() const;
  void ResizeContent();
  // How far the content has been scrolled from its start, along the list.
  float ScrolledDistance() const;
  void Recycle(int index);
  void RecycleAll();
  void Place(engine::GameObject& row, int index);
  void ShowRow(int index);
  float MeasureRow(engine::GameObject& row) const;
  void RebuildOffsets();
  Placement CurrentPlacement() const;
  bool NeedsPlacing() const;
  void LayoutSettingChanged(float& field, float value);

  std::map<std::string, engine::Prefab> m_templates;
  std::map<std::string, std::vector<engine::Ref<engine::GameObject>>> m_pool;
  std::map<int, ShownRow> m_shown;
  std::map<const engine::GameObject*, std::string> m_templateOf;
  RowProvider m_provider;
  int m_count = 0;
  int m_created = 0;
  std::vector<float> m_sizes;    // measured sizes; negative: not yet seen
  std::vector<float> m_offsets;  // start of each row from the content's start
  float m_defaultSize = -1.0f;
  bool m_offsetsDirty = true;
  float m_spacing = 0.0f;
  float m_paddingStart = 0.0f;
  float m_paddingEnd = 0.0f;
  uint64_t m_offsetsVersion = 0;
  // As it was when UpdateShownRows began, so that what the pass itself moved (a row's
  // measured size, the content's length) has the next LateUpdate run it again.
  Placement m_placed;
};

}  // namespace ui
