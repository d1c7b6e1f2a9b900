#include "src/social/InvitationManager.h"

#include "platform/engine/Log.h"
#include "platform/services/LaunchRequest.h"

namespace game {

InvitationManager& InvitationManager::Instance() {
  static InvitationManager s_instance;
  return s_instance;
}

void InvitationManager::OnReceivedDynamicLink(const void* /*sender*/,
                                              const services::ReceivedLink& arguments) {
  engine::Log::Info("[InvitationManager] received a link: " + arguments.url);
  services::LaunchRequest& launch = services::LaunchRequest::Current();
  launch.RemoveExtra(services::LaunchRequest::kDynamicLinkData);
  launch.RemoveExtra(services::LaunchRequest::kReferralBundle);
}

}  // namespace game
