#pragma once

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

 private:
  InvitationManager() = default;
};

}  // namespace game
