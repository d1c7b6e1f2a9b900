#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Ref.h"
#include "src/framework/Enums.h"
#include "src/framework/ui/LoopItemBase.h"
#include "src/social/InvitationData.h"

namespace ui {
class Button;
class ComponentRegistry;
class Image;
class TextLabel;
}  // namespace ui

namespace game {

class StyledText;

// A player row with a friendship state: a request received or sent, a recommendation or a
// search hit. Its action button and, on received-request rows, its reject button only report
// (uid, accept); the list that shows the row decides what a click means.
class ViewPlayerLoopItem : public LoopItemBase<std::shared_ptr<InvitationData>> {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  engine::Ref<ui::Image> m_playerIcon;
  engine::Ref<ui::TextLabel> m_playerName;
  engine::Ref<ui::TextLabel> m_startCount;
  engine::Ref<ui::Button> m_acceptBtn;
  engine::Ref<StyledText> m_interactText;
  engine::Ref<ui::Button> m_rejectBtn;  // optional

  std::function<void(const std::string& uid, bool accept)> OnConfirmInvitation;

  const std::string& CurrentUid() const { return m_currentUid; }

  // The action button's label key for a state, and whether the button takes presses.
  static std::string_view StatusLabelKey(Enums::InvitationStatus status);
  static bool IsActionEnabled(Enums::InvitationStatus status);

 protected:
  void OnInit() override;
  void OnRefreshItem() override;

 private:
  void OnClickedAccept();
  void OnClickedReject();
  void Answer(bool accept);
  void SetButtonsInteractable(bool on);

  std::string m_currentUid;
  uint64_t m_portraitRequest = 0;
};

}  // namespace game
