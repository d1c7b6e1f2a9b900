/*
 * Draws one player row and reports its button presses. OnRefreshItem copies the data into the
 * widgets and remembers the player's id, and a press sends that id with the answer to whoever set
 * OnConfirmInvitation. Pressing disables both buttons, and they come back only through the next
 * refresh, which derives them from the status.
 */
#include "src/social/ViewPlayerLoopItem.h"

#include "platform/ui/Button.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "src/framework/Extension.h"
#include "src/framework/GameUtility.h"
#include "src/framework/StyledText.h"
#include "src/social/SocialPortrait.h"

namespace game {

void ViewPlayerLoopItem::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<ViewPlayerLoopItem>("ViewPlayerLoopItem")
      .Reference("m_itemButton", &ViewPlayerLoopItem::m_itemButton)
      .Reference("m_playerIcon", &ViewPlayerLoopItem::m_playerIcon)
      .Reference("m_playerName", &ViewPlayerLoopItem::m_playerName)
      .Reference("m_startCount", &ViewPlayerLoopItem::m_startCount)
      .Reference("m_acceptBtn", &ViewPlayerLoopItem::m_acceptBtn)
      .Reference("m_interactText", &ViewPlayerLoopItem::m_interactText)
      .Reference("m_rejectBtn", &ViewPlayerLoopItem::m_rejectBtn);
}

std::string_view ViewPlayerLoopItem::StatusLabelKey(Enums::InvitationStatus status) {
  switch (status) {
    case Enums::InvitationStatus::None:
      return "^text_add";
    case Enums::InvitationStatus::Pending:
      return "^text_pending";
    case Enums::InvitationStatus::Waiting:
      return "^text_accept";
    case Enums::InvitationStatus::AlreadyFriend:
      return "^text_friend";
    case Enums::InvitationStatus::Blocked:
      break;
  }
  return "Unknown";  // shown as it stands: no state the client assigns
}

// Adding a player and accepting a request are the two actions on offer; Pending, AlreadyFriend and
// Blocked leave the button as a mere label.
bool ViewPlayerLoopItem::IsActionEnabled(Enums::InvitationStatus status) {
  return status == Enums::InvitationStatus::None || status == Enums::InvitationStatus::Waiting;
}

// Listeners are bound to the row, so they go when it is destroyed.
void ViewPlayerLoopItem::OnInit() {
  LoopItemBase::OnInit();
  if (ui::Button* accept = m_acceptBtn.Get())
    accept->onClick.Add(this, [this] { OnClickedAccept(); });
  if (ui::Button* reject = m_rejectBtn.Get())
    reject->onClick.Add(this, [this] { OnClickedReject(); });
}

void ViewPlayerLoopItem::OnRefreshItem() {
  // With no data the row keeps its previous contents and id.
  if (!m_data)
    return;
  const InvitationData& player = *m_data;
  // Kept apart from the data so that a press reports the player last drawn here.
  m_currentUid = player.Uid;
  SocialPortrait::Show(*this, m_playerIcon.Get(), player.ImageURI, m_portraitRequest);
  if (ui::TextLabel* name = m_playerName.Get())
    name->SetText(player.UserName);
  if (ui::TextLabel* stars = m_startCount.Get())
    stars->SetText(std::to_string(player.StarCount));
  Extension::SetKey(m_interactText.Get(), StatusLabelKey(player.Status));
  // Both buttons are set on each refresh because a reused row may still be disabled from a press
  // made for another player.
  GameUtility::SetInteractable(m_acceptBtn.Get(), IsActionEnabled(player.Status));
  GameUtility::SetInteractable(m_rejectBtn.Get(), true);
}

void ViewPlayerLoopItem::OnClickedAccept() {
  Answer(true);
}

void ViewPlayerLoopItem::OnClickedReject() {
  Answer(false);
}

void ViewPlayerLoopItem::Answer(bool accept) {
  // Comes before the report, so a second press cannot send another answer. The order matters: the
  // callback may refresh this row, as a search does after an invitation, and disabling afterwards
  // would undo the state that refresh set.
  SetButtonsInteractable(false);
  if (OnConfirmInvitation)
    OnConfirmInvitation(m_currentUid, accept);
}

void ViewPlayerLoopItem::SetButtonsInteractable(bool on) {
  GameUtility::SetInteractable(m_acceptBtn.Get(), on);
  GameUtility::SetInteractable(m_rejectBtn.Get(), on);
}

}  // namespace game
