#pragma once

#include <string>

#include "platform/engine/Owner.h"
#include "platform/engine/Task.h"
#include "platform/services/ShortLinks.h"

namespace game {

// Invitation links: a short link to the player's invitation, shared through the system share
// sheet, and the receiver of incoming app links. A plain object made on first use and kept for
// the rest of the run. Main thread only.
class InvitationManager {
 public:
  static InvitationManager& Instance();

  // An incoming app link: the game does nothing with its inviter, it only takes the link out
  // of the launch request so that the same link is not delivered again.
  void OnReceivedDynamicLink(const void* sender, const services::ReceivedLink& arguments);
  void CancelDynamicLinkDataOnceReceived();

  // Makes a short link to the player's invitation and opens the share sheet with it. Fire and
  // forget; a cancelled or failed link is shown in an "Error" alert and nothing is shared.
  void SendUrlInvitation();
  // The address the short link leads to: the store page, "/store/&inviter=", the uid, "/".
  static std::string DeepLink(const std::string& storeUrl, const std::string& uid);

  const std::string& LastShortLink() const { return m_shortLinks; }

 private:
  InvitationManager() = default;
  static engine::Task<void> RunUrlInvitation(InvitationManager* self);
  static services::ShortLinkRequest InvitationRequest();
  static void Share(const std::string& link);

  std::string m_shortLinks;
  engine::Lifetime m_lifetime;
};

}  // namespace game
