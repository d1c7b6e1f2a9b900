#pragma once

#include <string>

#include "platform/engine/Owner.h"
#include "platform/services/ShortLinks.h"

namespace game {

// The invitation feature's receiver of incoming app links. A plain object made on first use
// and kept for the rest of the run. Main thread only.
class InvitationManager {
 public:
  static InvitationManager& Instance();

  // An incoming app link: the game does nothing with its inviter, it only takes the link out
  // of the launch request so that the same link is not delivered again.
  void OnReceivedDynamicLink(const void* sender, const services::ReceivedLink& arguments);

  // Makes a short link to the player's invitation and shares it: on the desktop the share
  // step puts it on the clipboard. Fire and forget; a failed link is shown in an alert.
  void SendUrlInvitation();
  // The address the short link leads to: the store page, "/store/&inviter=", the uid, "/".
  static std::string DeepLink(const std::string& storeUrl, const std::string& uid);

  const std::string& LastShortLink() const { return m_shortLinks; }

 private:
  InvitationManager() = default;
  void OnShortLink(const services::Outcome<services::ShortLink>& outcome);
  void Share(const std::string& link);

  std::string m_shortLinks;
  engine::Lifetime m_lifetime;
};

}  // namespace game
