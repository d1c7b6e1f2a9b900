/*
 * Fills the mailbox list and passes claims, opened mails and scrolling on to the callbacks set on
 * it. The mails are stored first, then the count is set and the rows in view are redrawn. The
 * handlers look up the list's callbacks when the event happens, so these may be set or replaced
 * after the list was built.
 */
#include "src/social/MailLoopScrollview.h"

#include <utility>

#include "platform/ui/ComponentRegistry.h"
#include "src/social/MailLoopItem.h"

namespace game {

void MailLoopScrollview::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<MailLoopScrollview>("MailLoopScrollview")
      .Inherit<ui::RecyclingListView>(registry.Find("ListView"))
      .TemplateField("m_originalItem", &MailLoopScrollview::m_originalItem);
}

void MailLoopScrollview::Init() {
  LoopScrollViewBase::Init();
}

// The general form ignores its rows and empties the list; mails come in through the typed overload
// below.
void MailLoopScrollview::GenerateList(std::vector<std::shared_ptr<ILoopData>>, bool resetPos) {
  m_loopDatas.clear();
  SetListItemCount(0, resetPos);
}

void MailLoopScrollview::GenerateList(std::vector<Mail> datas, bool resetPos) {
  m_loopDatas = std::move(datas);
  // Removed first, so a list generated again listens once.
  onValueChanged.Remove(m_scrollListener);
  m_scrollListener = onValueChanged.Add(this, [this](ui::Vector2 position) {
    if (OnScroll)
      OnScroll(position);
  });
  SetListItemCount(static_cast<int>(m_loopDatas.size()), resetPos);
  RefreshAllShownItem();  // rows in view may now show other mails
}

engine::GameObject* MailLoopScrollview::ScrollViewUpdate(ui::RecyclingListView&, int index) {
  if (index < 0 || static_cast<size_t>(index) >= m_loopDatas.size())
    return nullptr;
  engine::GameObject* object = NewRow();
  auto* item = object != nullptr ? object->GetComponent<MailLoopItem>() : nullptr;
  // An object without a MailLoopItem is still returned, but without data or handlers.
  if (item == nullptr)
    return object;
  // Set on each request because rows are reused; assigning replaces the earlier handler, so a
  // claim is reported once.
  item->OnTakeReward = [this](const std::string& id) {
    if (OnTakeReward)
      OnTakeReward(id);
  };
  item->SetData(m_loopDatas[static_cast<size_t>(index)], index, [this](Mail mail) {
    if (OnClickOpenMail)
      OnClickOpenMail(mail);
  });
  return object;
}

}  // namespace game
