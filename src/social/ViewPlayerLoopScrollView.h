#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "src/framework/ui/LoopScrollViewBase.h"
#include "src/social/InvitationData.h"

namespace ui {
class ComponentRegistry;
}

namespace game {

// A list of player rows (requests, recommendations, search hits), recycled as it scrolls.
// Row answers are passed on to OnConfirmFriendInvitation.
class ViewPlayerLoopScrollView : public LoopScrollViewBase {
 public:
  using Rows = std::vector<std::shared_ptr<InvitationData>>;

  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  std::function<void(const std::string& uid, bool accept)> OnConfirmFriendInvitation;

  // Rows of another type than player rows make an empty list.
  void GenerateList(std::vector<std::shared_ptr<ILoopData>> datas, bool resetPos) override;
  void GenerateList(Rows datas, bool resetPos);

  const Rows& ListData() const { return m_loopDatas; }

 protected:
  engine::GameObject* ScrollViewUpdate(ui::RecyclingListView& view, int index) override;

 private:
  void OnConfirm(const std::string& uid, bool accept);

  Rows m_loopDatas;
};

}  // namespace game
