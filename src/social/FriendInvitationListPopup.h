#pragma once

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Ref.h"
#include "src/framework/ui/UIPageAnimator.h"
#include "src/social/InvitationData.h"

namespace ui {
class ComponentRegistry;
}

namespace game {

class ViewPlayerLoopScrollView;

// The friend requests the player finds waiting at start (UIPageType::FriendInvitationListPopup):
// each row accepts or declines one request at once; closing reads the requests again, so the
// friends tab's marks follow.
class FriendInvitationListPopup : public UIPageAnimator {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  FriendInvitationListPopup();

  engine::Ref<ViewPlayerLoopScrollView> m_viewPlayerLoopScrollView;

  void OnConfirmFriendInvitation(const std::string& uid, bool accept);
  const std::vector<std::shared_ptr<InvitationData>>& LocalDatas() const { return m_localDatas; }

 protected:
  void OnOpen(const std::any& data) override;
  void OnClose() override;

 private:
  void SetupList();

  // The page's own copy of the received requests: answered ones leave it at once.
  std::vector<std::shared_ptr<InvitationData>> m_localDatas;
};

}  // namespace game
