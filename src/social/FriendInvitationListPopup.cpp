/*
 * Shows the waiting friend requests from a list taken when the page opens, and sends an answer as
 * soon as it is given. Answering drops the entry from that list and builds the view again without
 * waiting for the server. Closing asks the model for a fresh read, which brings the shared list in
 * line with what the server accepted.
 */
#include "src/social/FriendInvitationListPopup.h"

#include <algorithm>

#include "platform/ui/ComponentRegistry.h"
#include "src/framework/GameCore.h"
#include "src/framework/ui/PageDeclaration.h"
#include "src/network/GameDataModule.h"
#include "src/network/NetworkModule.h"
#include "src/social/ViewPlayerLoopScrollView.h"
#include "src/startup/FirebaseManager.h"

namespace game {

void FriendInvitationListPopup::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  auto declaration = registry.Declare<FriendInvitationListPopup>("FriendInvitationListPopup");
  declaration.Reference("m_viewPlayerLoopScrollView",
                        &FriendInvitationListPopup::m_viewPlayerLoopScrollView);
  PageDeclaration::Settings(declaration);
}

FriendInvitationListPopup::FriendInvitationListPopup()
    : UIPageAnimator(UIPageType::FriendInvitationListPopup, UICloseMode::Destroy,
                     UIPauseMode::Hide) {}

void FriendInvitationListPopup::OnOpen(const std::any& data) {
  UIPageAnimator::OnOpen(data);
  // Cleared first, so that without a model the page opens empty and not with the rows of an
  // earlier opening.
  m_localDatas.clear();
  if (const GameDataModule* model = GameCore::GameData())
    m_localDatas = model->InvitationDatas();
  SetupList();
}

void FriendInvitationListPopup::SetupList() {
  ViewPlayerLoopScrollView* view = m_viewPlayerLoopScrollView.Get();
  if (view == nullptr)
    return;
  view->Init();
  view->OnConfirmFriendInvitation = [this](const std::string& uid, bool accept) {
    OnConfirmFriendInvitation(uid, accept);
  };
  view->GenerateList(m_localDatas, true);
}

// A failed answer is not retried: the request comes back with the list read on closing.
void FriendInvitationListPopup::OnConfirmFriendInvitation(const std::string& uid, bool accept) {
  // A uid that has already been answered is no longer found, so a repeated tap sends and logs
  // nothing.
  auto entry = std::find_if(m_localDatas.begin(), m_localDatas.end(),
                            [&](const auto& row) { return row && row->Uid == uid; });
  if (entry == m_localDatas.end())
    return;
  if (NetworkModule* network = GameCore::Network())
    network->ConfirmFriendInvitation(uid, accept, {});
  // The uid may refer to text inside this entry, so it must not be read after the erase.
  m_localDatas.erase(entry);
  FirebaseManager::LogEvent("click_button", "button_name",
                            accept ? "Confirm_Invitation" : "Cancel_Invitation");
  SetupList();
}

void FriendInvitationListPopup::OnClose() {
  if (GameDataModule* model = GameCore::GameData())
    model->RequestInvitationList(false);
  UIPageAnimator::OnClose();
}

}  // namespace game
