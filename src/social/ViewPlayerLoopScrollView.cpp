/*
 * Feeds player rows to a recycling list and passes their answers up to the list's owner.
 * GenerateList stores the entries and sets the count, ScrollViewUpdate binds a row to the entry at
 * an index, and a press travels from the row through OnConfirm to OnConfirmFriendInvitation.
 */
#include "src/social/ViewPlayerLoopScrollView.h"

#include <utility>

#include "platform/ui/ComponentRegistry.h"
#include "src/social/ViewPlayerLoopItem.h"

namespace game {

void ViewPlayerLoopScrollView::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<ViewPlayerLoopScrollView>("ViewPlayerLoopScrollView")
      .Inherit<ui::RecyclingListView>(registry.Find("ListView"))
      .TemplateField("m_originalItem", &ViewPlayerLoopScrollView::m_originalItem);
}

void ViewPlayerLoopScrollView::GenerateList(std::vector<std::shared_ptr<ILoopData>> datas,
                                            bool resetPos) {
  Rows rows = RowsAs<InvitationData>(datas);
  // All or nothing: if even one entry did not convert to InvitationData, the list is emptied
  // instead of showing part of it.
  if (rows.size() != datas.size()) {
    m_loopDatas.clear();
    SetListItemCount(0, resetPos);
    return;
  }
  GenerateList(std::move(rows), resetPos);
}

void ViewPlayerLoopScrollView::GenerateList(Rows datas, bool resetPos) {
  // Stored before the count is set, because ScrollViewUpdate checks and reads m_loopDatas for the
  // rows it is asked for.
  m_loopDatas = std::move(datas);
  SetListItemCount(static_cast<int>(m_loopDatas.size()), resetPos);
  RefreshAllShownItem();  // rows in view may now show other players
}

engine::GameObject* ViewPlayerLoopScrollView::ScrollViewUpdate(ui::RecyclingListView&, int index) {
  if (index < 0 || static_cast<size_t>(index) >= m_loopDatas.size())
    return nullptr;
  engine::GameObject* object = NewRow();
  auto* row = object != nullptr ? object->GetComponent<ViewPlayerLoopItem>() : nullptr;
  if (row == nullptr)
    return object;
  // Goes through OnConfirm instead of copying the owner's callback, so a callback set after the
  // row was made is still the one called.
  row->OnConfirmInvitation = [this](const std::string& uid, bool accept) {
    OnConfirm(uid, accept);
  };
  row->SetData(m_loopDatas[static_cast<size_t>(index)], index, {});
  return object;
}

void ViewPlayerLoopScrollView::OnConfirm(const std::string& uid, bool accept) {
  if (OnConfirmFriendInvitation)
    OnConfirmFriendInvitation(uid, accept);
}

}  // namespace game
