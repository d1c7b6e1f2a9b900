#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/FirstInstance.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Task.h"
#include "platform/services/IdentityService.h"
#include "platform/services/SocialNetwork.h"

namespace game {

// The "Init" scene's social-network sign-in: the login (the game's own chooser page, or the
// user a setting picks), the automatic sign-in of an earlier login, the social credential
// linked to the guest account (or signed in to the account that owns it), and the profile
// with its first name and picture. Main thread only.
class FacebookController : public engine::Component {
 public:
  static constexpr size_t kDisplayNameLimit = 12;  // code points
  static constexpr const char* kInteractiveQuery = "/me?fields=name,first_name,last_name,friends";
  static constexpr const char* kAutomaticQuery = "/me?fields=friends";
  static const std::vector<std::string>& ReadPermissions();

  // The one live instance (the first created wins), or nullptr.
  static FacebookController* Instance() { return s_instance.Get(); }

  // Called whenever the social sign-in gives up.
  std::function<void()> LoginCancelAction;
  // Called when the automatic sign-in starts.
  std::function<void()> LoginingAction;

  bool isImageLoaded() const { return m_isImageLoaded; }
  bool isFirebaseLogined() const { return m_isFirebaseLogined; }
  bool HasTriedFBLoginButFailed() const { return m_hasTriedFBLoginButFailed; }
  bool IsFacebookLoginReady() const { return m_isFacebookLoginReady; }
  bool ConnectFBwithGuest() const { return m_connectFBwithGuest; }

  // Starts the network's client (or reports an app activation to a started one).
  void Init();
  // The social button: the login page, then the sign-in.
  void Login();
  // Signs in by itself when an earlier login is still valid.
  void AutoLogin();
  void Logout();

  // The display name a profile answer gives: its first name, else the first word of its
  // full name, cut to 12 code points; nothing when it has neither.
  static std::optional<std::string> DisplayNameOf(const std::optional<std::string>& firstName,
                                                  const std::optional<std::string>& name);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  enum class SignInVariant { New, Existing };

  void ShowLoginPage();
  void OnLoginResult(const services::Outcome<services::SocialAccessToken>& outcome);
  void CredentialStep(const std::string& accessToken);
  void OnLink(const services::SocialCredential& credential,
              const services::Outcome<services::IdentityAccount>& outcome);
  void SignInWithCredential(const services::SocialCredential& credential, SignInVariant variant);
  void OnSignIn(SignInVariant variant, const services::Outcome<services::IdentityAccount>& outcome);
  void QueryProfile(const std::string& query);
  void OnProfile(const services::Outcome<std::string>& outcome);
  void DownloadPicture();
  void OnPicture(const services::Outcome<net::DecodedImage>& outcome);
  // Gives up: the loading screen's buttons come back and every wait here stops.
  void GiveUp();
  void GiveUpWithConnectionError();
  void StartReadinessWait();

  // Asks for the ID token and waits for it: the identity service once the token is in, or
  // nullptr when a service is missing or the manager, this controller or the attempt ended.
  static engine::Task<services::IdentityService*> AwaitToken(engine::Ref<FacebookController> self,
                                                             uint64_t attempt);
  static engine::Task<void> CompleteSignIn(engine::Ref<FacebookController> self, bool linked,
                                           uint64_t attempt);
  static engine::Task<void> FinishAutoLogin(engine::Ref<FacebookController> self,
                                            int64_t createdAtMs, uint64_t attempt);
  static engine::Task<void> ReadinessWait(engine::Ref<FacebookController> self, uint64_t attempt);
  bool Current(uint64_t attempt) const { return attempt == m_attempt; }

  static engine::FirstInstance<FacebookController> s_instance;
  bool m_isImageLoaded = false;
  bool m_isFirebaseLogined = false;
  bool m_hasTriedFBLoginButFailed = false;
  bool m_isFacebookLoginReady = false;
  bool m_connectFBwithGuest = false;
  // Bumped by each sign-in and each give-up, so the waits of an abandoned one end.
  uint64_t m_attempt = 0;
};

}  // namespace game
