#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/ui/UiMath.h"
#include "src/framework/ui/LoopScrollViewBase.h"
#include "src/network/schemas/MailSchema.h"

namespace ui {
class ComponentRegistry;
}

namespace game {

// One list of the mailbox: a row per cached mail, recycled as it scrolls.
class MailLoopScrollview : public LoopScrollViewBase {
 public:
  using Mail = std::shared_ptr<MailSchema>;

  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  std::function<void(const Mail&)> OnClickOpenMail;
  std::function<void(const std::string&)> OnTakeReward;
  std::function<void(ui::Vector2)> OnScroll;

  void Init() override;
  // No row of the generic kind is a mail: such a list shows nothing.
  void GenerateList(std::vector<std::shared_ptr<ILoopData>> datas, bool resetPos) override;
  void GenerateList(std::vector<Mail> datas, bool resetPos);

  const std::vector<Mail>& Rows() const { return m_loopDatas; }

 protected:
  engine::GameObject* ScrollViewUpdate(ui::RecyclingListView& view, int index) override;

 private:
  std::vector<Mail> m_loopDatas;
  engine::Event<ui::Vector2>::Id m_scrollListener = 0;
};

}  // namespace game
