#include "src/social/InvitationManager.h"

#include "platform/engine/Log.h"
#include "platform/services/HostedServices.h"
#include "platform/services/LaunchRequest.h"
#include "platform/settings/Settings.h"
#include "src/framework/I18N.h"
#include "src/framework/ui/AlertPopup.h"
#include "src/network/PlayerDataController.h"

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

std::string InvitationManager::DeepLink(const std::string& storeUrl, const std::string& uid) {
  return storeUrl + "/store/&inviter=" + uid + "/";
}

void InvitationManager::SendUrlInvitation() {
  m_shortLinks.clear();
  services::ShortLinks* links = services::HostedServices::Current().shortLinks.get();
  if (links == nullptr) {
    engine::Log::Warning("[InvitationManager] no short-link service");
    return;
  }
  const settings::Settings& config = settings::Settings::Current();
  const I18N* language = I18N::instance();
  services::ShortLinkRequest request;
  request.deepLink =
      DeepLink(config.GetString("app.storeUrl"), PlayerDataController::FirebaseUID().value_or(""));
  request.domain = config.GetString("links.domain");
  request.androidPackage = "vellum.cask.app";
  request.socialTitle = language ? language->getValue("^share_title") : "^share_title";
  request.socialDescription =
      language ? language->getValue("^share_description") : "^share_description";
  request.unguessablePath = true;
  links->CreateShortLink(std::move(request),
                         {m_lifetime, [this](const services::Outcome<services::ShortLink>& done) {
                            OnShortLink(done);
                          }});
}

void InvitationManager::OnShortLink(const services::Outcome<services::ShortLink>& outcome) {
  if (outcome.IsCancelled()) {
    AlertPopup::Open("Error", "The invitation link request was cancelled.", "Ok", nullptr);
    return;
  }
  if (outcome.IsFaulted()) {
    AlertPopup::Open("Error", "The invitation link request failed: " + outcome.Error().message,
                     "Ok", nullptr);
    return;
  }
  m_shortLinks = outcome.Value().url;  // the service's warnings are not used
  Share(m_shortLinks);
}

// The desktop has no share sheet; the link goes to the clipboard ready to
// paste into a message.
void InvitationManager::Share(const std::string& link) {
  if (link.empty())
    return;
  services::Clipboard* clipboard = services::HostedServices::Current().clipboard.get();
  if (clipboard == nullptr) {
    engine::Log::Warning("[InvitationManager] no clipboard to share the invitation");
    return;
  }
  clipboard->SetText(link);
  engine::Log::Info("[InvitationManager] shared \"Invitation\": " + link);
}

}  // namespace game
