/*
 * Prepares the list a single time, whether Start or an earlier Init call gets there first,
 * registering the row template before the view begins with no rows.
 */
#include "src/framework/ui/LoopScrollViewBase.h"

namespace game {

void LoopScrollViewBase::Start() {
  Init();
}

void LoopScrollViewBase::Init() {
  if (m_baseInit)
    return;
  m_baseInit = true;
  if (m_originalItem.IsValid())
    RegisterTemplate(m_originalItem);
  InitListView(
      0, [this](ui::RecyclingListView& view, int index) { return ScrollViewUpdate(view, index); });
}

engine::GameObject* LoopScrollViewBase::NewRow() {
  // Rows are requested by the template's name, so Init has to have registered it.
  return NewListViewItem(m_originalItem.GetName());
}

}  // namespace game
