/*
 * Turns a share request into a short link carrying the player's uid and passes it to the
 * platform's share sheet. SendUrlInvitation starts a coroutine that builds the request, waits for
 * the link service's answer, stores the link in m_shortLinks and shares it; a cancelled or failed
 * request ends in an alert instead. Incoming links take a separate path: they are logged, then
 * their data is removed from the launch request.
 */
#include "src/social/InvitationManager.h"

#include <memory>
#include <optional>
#include <utility>

#include "platform/engine/Log.h"
#include "platform/engine/WaitAwaiter.h"
#include "platform/services/HostedServices.h"
#include "platform/services/LaunchRequest.h"
#include "platform/settings/Settings.h"
#include "src/framework/I18N.h"
#include "src/framework/ui/AlertPopup.h"
#include "src/network/PlayerDataController.h"

namespace game {

namespace {

constexpr const char* kAndroidPackage = "vellum.cask.app";
constexpr const char* kShareSubject = "Invitation";

// Falls back to the key itself while no I18N instance exists, so a link made that early carries
// the raw "^share_title" as its social title.
std::string Localised(const char* key) {
  const I18N* language = I18N::instance();
  return language != nullptr ? language->getValue(key) : std::string(key);
}

}  // namespace

InvitationManager& InvitationManager::Instance() {
  static InvitationManager s_instance;
  return s_instance;
}

void InvitationManager::OnReceivedDynamicLink(const void* /*sender*/,
                                              const services::ReceivedLink& arguments) {
  // The URL is only logged here; no inviter is read out of it.
  engine::Log::Info("[InvitationManager] received a link: " + arguments.url);
  CancelDynamicLinkDataOnceReceived();
}

void InvitationManager::CancelDynamicLinkDataOnceReceived() {
  services::LaunchRequest& launch = services::LaunchRequest::Current();
  launch.RemoveExtra(services::LaunchRequest::kDynamicLinkData);
  launch.RemoveExtra(services::LaunchRequest::kReferralBundle);
}

// Joins the parts as they are, with no escaping: uid "u42" gives the store URL followed by
// "/store/&inviter=u42/".
std::string InvitationManager::DeepLink(const std::string& storeUrl, const std::string& uid) {
  return storeUrl + "/store/&inviter=" + uid + "/";
}

void InvitationManager::SendUrlInvitation() {
  RunUrlInvitation(this).Forget(m_lifetime);
}

services::ShortLinkRequest InvitationManager::InvitationRequest() {
  const settings::Settings& config = settings::Settings::Current();
  services::ShortLinkRequest request;
  // A player without a uid still gets a link, with nothing between "inviter=" and the closing
  // slash.
  request.deepLink =
      DeepLink(config.GetString("app.storeUrl"), PlayerDataController::FirebaseUID().value_or(""));
  request.domain = config.GetString("links.domain");
  request.androidPackage = kAndroidPackage;
  request.socialTitle = Localised("^share_title");
  request.socialDescription = Localised("^share_description");
  request.unguessablePath = true;
  return request;
}

// One task per share: the link is asked for, its end awaited frame by frame, then shared.
// Each task shares its own link, so two quick requests share two links.
engine::Task<void> InvitationManager::RunUrlInvitation(InvitationManager* self) {
  // Emptied before any early exit, so a failed request does not leave the previous link behind.
  self->m_shortLinks.clear();
  services::ShortLinks* links = services::HostedServices::Current().shortLinks.get();
  if (links == nullptr) {
    engine::Log::Warning("[InvitationManager] no short-link service");
    co_return;
  }
  // Held jointly by the callback and the coroutine, so the callback has a valid place to write
  // even if the coroutine's frame is already gone. The empty optional means "no answer yet".
  auto outcome = std::make_shared<std::optional<services::Outcome<services::ShortLink>>>();
  links->CreateShortLink(InvitationRequest(),
                         {self->m_lifetime, [outcome](services::Outcome<services::ShortLink> done) {
                            *outcome = std::move(done);
                          }});
  // A named condition: a lambda made inside the co_await expression is not kept safely.
  const auto finished = [outcome] { return outcome->has_value(); };
  co_await engine::WaitUntil(finished);
  const services::Outcome<services::ShortLink>& result = **outcome;
  // Both unsuccessful ends are handled before Value() is read, since only a successful outcome
  // holds a link.
  if (result.IsCancelled()) {
    AlertPopup::Open("Error", "The invitation link request was cancelled.", "Ok", nullptr);
    co_return;
  }
  if (result.IsFaulted()) {
    AlertPopup::Open("Error", "The invitation link request failed: " + result.Error().message, "Ok",
                     nullptr);
    co_return;
  }
  const std::string link = result.Value().url;  // the service's warnings are not used
  // Overlapping requests write the same member, so it keeps whichever link finished last; sharing
  // uses the local copy.
  self->m_shortLinks = link;
  Share(link);
}

void InvitationManager::Share(const std::string& link) {
  // An empty link ends quietly, with neither log nor alert.
  if (link.empty())
    return;
  services::ShareSheet* sheet = services::HostedServices::Current().shareSheet.get();
  if (sheet == nullptr) {
    engine::Log::Warning("[InvitationManager] no share sheet for the invitation");
    return;
  }
  sheet->Share({kShareSubject, link});
}

}  // namespace game
