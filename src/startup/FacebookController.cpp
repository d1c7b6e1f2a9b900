/*
 * Signs the player in through the social network and joins two branches that run side by side: the
 * identity credential, and the profile query followed by the picture download. The interactive and
 * automatic entries differ in how they get a token and which query they send, then share the later
 * steps. m_attempt ties the pieces together: a sign-in or a give-up raises it, and a callback or
 * wait that captured an older number stops without changing anything. ReadinessWait polls until
 * m_isFirebaseLogined and m_isImageLoaded are both set and then raises m_isFacebookLoginReady. The
 * ID token comes from FirebaseManager, and results are stored through PlayerDataController.
 */
#include "src/startup/FacebookController.h"

#include <algorithm>
#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/WaitAwaiter.h"
#include "platform/json/Reader.h"
#include "platform/json/Writer.h"
#include "platform/render/Utf8.h"
#include "platform/services/HostedServices.h"
#include "src/framework/Enums.h"
#include "src/framework/GameCore.h"
#include "src/framework/ui/AlertPopup.h"
#include "src/framework/ui/UIComponent.h"
#include "src/framework/ui/UIModule.h"
#include "src/network/PlayerDataController.h"
#include "src/startup/FirebaseManager.h"
#include "src/startup/SocialLoginChooser.h"

namespace game {

namespace {

// What the game reads of a profile answer; the friends list is neither read nor logged.
// A member that is missing (or null) reads as "".
struct ProfileAnswer {
  std::string id;
  std::string name;
  std::string first_name;
  std::string last_name;

  // Self is a template parameter so that this one member list serves both the Reader that fills
  // the struct and the Writer that prints it for the log.
  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("id", self.id);
    visit("name", self.name);
    visit("first_name", self.first_name);
    visit("last_name", self.last_name);
  }
};

// Looked up again at each use instead of being kept, because login pages and requests take time.
// Null means this run has no social network, so callers test the result.
services::SocialNetwork* Social() {
  return services::HostedServices::Current().social.get();
}

services::IdentityService* Identity() {
  return services::HostedServices::Current().identity.get();
}

// Uses the A/B form of the event: when it is sent, the parameter name gains "_B" if the login menu
// group is "B".
void SendFunnelStep(const std::string& step) {
  FirebaseManager::LogABEvent("open_game", "login_step", step, Enums::ABTestingType::Login);
}

// std::all_of is true for an empty range, so the separate empty test is needed. "1024" passes;
// "12a", "-5" and a missing id do not.
bool IsDecimalId(const std::optional<std::string>& id) {
  return id && !id->empty() &&
         std::all_of(id->begin(), id->end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string Describe(const services::ServiceError& error) {
  return error.message.empty() ? error.code : error.code + ": " + error.message;
}

void LogAccount(const services::IdentityAccount& account) {
  engine::Log::Info("[FacebookController] signed in: " + account.displayName + " (" + account.uid +
                    ")");
}

}  // namespace

engine::FirstInstance<FacebookController> FacebookController::s_instance;

const std::vector<std::string>& FacebookController::ReadPermissions() {
  // A function-local static is built once, on the first call, so the returned reference stays
  // valid for later callers.
  static const std::vector<std::string> s_permissions = {"public_profile", "email", "user_friends"};
  return s_permissions;
}

void FacebookController::Awake() {
  if (!s_instance.Claim(*this))
    return;
}

void FacebookController::OnDestroy() {
  s_instance.Release(*this);
}

void FacebookController::Init() {
  services::SocialNetwork* social = Social();
  if (social == nullptr) {
    engine::Log::Error("Failed to Initialize the Facebook SDK");
    return;
  }
  if (social->IsInitialized()) {
    social->ActivateApp();
    return;
  }
  // The callback captures no controller, so its work does not depend on this component still being
  // there. It fetches the network again and tests IsInitialized as well as the outcome before
  // reporting an activation.
  social->Init([](services::Outcome<services::Nothing> outcome) {
    services::SocialNetwork* network = Social();
    if (outcome.IsSucceeded() && network != nullptr && network->IsInitialized())
      network->ActivateApp();
    else
      engine::Log::Error("Failed to Initialize the Facebook SDK");
  });
}

void FacebookController::Logout() {
  // Ends the network's login and nothing else: the identity account and this controller's flags
  // stay as they are.
  if (services::SocialNetwork* social = Social())
    social->LogOut();
  engine::Log::Info("FB Logout");
}

// --- Interactive login -----------------------------------------------------------------------

void FacebookController::Login() {
  m_hasTriedFBLoginButFailed = false;
  m_isFacebookLoginReady = false;
  // Signed in for this sign-in only once its own credential step has completed.
  m_isFirebaseLogined = false;
  // Raised before the page opens: waits left from an earlier sign-in now hold an old number and
  // end, while the callbacks started below capture the new one.
  ++m_attempt;
  ShowLoginPage();
}

void FacebookController::ShowLoginPage() {
  // Three routes lead to OnLoginResult: a missing network faults at once, an unattended user id
  // logs in with no page, and otherwise the chooser page is opened over the list of test users.
  services::SocialNetwork* social = Social();
  if (social == nullptr) {
    OnLoginResult(services::Outcome<services::SocialAccessToken>::Faulted(
        services::errors::kNotConfigured, "No social network in this run."));
    return;
  }
  // One completion shared by all the later steps. It is copied into the nested callbacks because
  // this method has returned by the time they run.
  const services::Completion<services::SocialAccessToken> answer{
      this,
      [this](services::Outcome<services::SocialAccessToken> outcome) { OnLoginResult(outcome); }};
  if (std::optional<std::string> unattended = social->UnattendedUserId()) {
    social->LogInAs(*unattended, ReadPermissions(), answer);
    return;
  }
  social->TestUsers(
      {this, [answer](services::Outcome<std::vector<services::SocialTestUser>> users) {
         UIModule* pages = GameCore::UI();
         // The page is placed on the parent of the UI group. Each link of this chain may be null,
         // and a null canvas is reported below as a missing screen.
         engine::GameObject* group =
             pages && pages->Component() ? pages->Component()->UIParentTransform() : nullptr;
         engine::GameObject* canvas = group ? group->GetParent() : nullptr;
         if (!users.IsSucceeded() || canvas == nullptr) {
           // A cancelled or failed list keeps its own outcome. What remains is a list that arrived
           // with no canvas to show it on, which becomes a kNotConfigured fault.
           answer(users.IsCancelled() ? services::Outcome<services::SocialAccessToken>::Cancelled()
                  : users.IsFaulted()
                      ? services::Outcome<services::SocialAccessToken>::Faulted(users.Error())
                      : services::Outcome<services::SocialAccessToken>::Faulted(
                            services::errors::kNotConfigured, "No screen for the login page."));
           return;
         }
         SocialLoginChooser::Open(
             *canvas, users.Value(), [answer](std::optional<std::string> userId) {
               services::SocialNetwork* network = Social();
               // An empty userId means the page closed without a choice. It is reported as a
               // cancellation, and so is a network that has gone away while the page was open.
               if (!userId || network == nullptr) {
                 answer(services::Outcome<services::SocialAccessToken>::Cancelled());
                 return;
               }
               network->LogInAs(*userId, ReadPermissions(), answer);
             });
       }});
}

void FacebookController::OnLoginResult(
    const services::Outcome<services::SocialAccessToken>& outcome) {
  // A failed login does not go through GiveUp: no credential step, query or wait has been started
  // for this attempt yet, so there is nothing to stop.
  if (!outcome.IsSucceeded()) {
    m_hasTriedFBLoginButFailed = true;
    if (LoginCancelAction)
      LoginCancelAction();
    // Error() is read for a fault alone; a cancellation leaves the text empty and shows "Cancel"
    // instead. A fault with the message "timeout" is sent as the step
    // "06_[FB]_02_[b]_Login_Failed=timeout".
    const std::string error = outcome.IsFaulted() ? outcome.Error().message : std::string();
    AlertPopup::Open("^text_warning!", outcome.IsCancelled() ? "Cancel" : error,
                     AlertPopup::kDefaultButtonKey, {});
    SendFunnelStep(outcome.IsCancelled() ? "06_[FB]_02_[a]_Login_Canceled"
                                         : "06_[FB]_02_[b]_Login_Failed=" + error);
    return;
  }
  const services::SocialAccessToken& token = outcome.Value();
  // Starts the first branch and returns without waiting for it. The profile query below starts the
  // second, and the readiness wait at the end joins them, so their answers may come in either
  // order.
  CredentialStep(token.token);
  engine::Log::Info("[FacebookController] social user id: " + token.userId);
  QueryProfile(kInteractiveQuery);
  for (const std::string& permission : token.grantedPermissions)
    engine::Log::Info("[FacebookController] granted permission: " + permission);
  StartReadinessWait();
}

// --- Identity credential ---------------------------------------------------------------------

void FacebookController::CredentialStep(const std::string& accessToken) {
  services::IdentityService* identity = Identity();
  if (identity == nullptr) {
    engine::Log::Error("[FacebookController] no identity service for the social sign-in");
    GiveUp();
    return;
  }
  const services::SocialCredential credential{accessToken};
  // With an account already signed in, the credential is linked to it so the player stays on that
  // account. With none, the credential itself signs in.
  if (identity->CurrentAccount()) {
    // The credential is captured by value because OnLink may need it a second time, to sign in to
    // the account that already owns it.
    identity->LinkWithCredential(
        credential,
        {this, [this, credential](services::Outcome<services::IdentityAccount> outcome) {
           OnLink(credential, outcome);
         }});
    return;
  }
  SignInWithCredential(credential, SignInVariant::New);
}

void FacebookController::OnLink(const services::SocialCredential& credential,
                                const services::Outcome<services::IdentityAccount>& outcome) {
  // Of the three endings that are not a success, a cancellation is only logged,
  // credential-already-in-use switches to the owning account, and any other fault also shows an
  // alert.
  if (outcome.IsCancelled()) {
    engine::Log::Error("[FacebookController] linking the social account was cancelled");
    GiveUp();
    return;
  }
  if (outcome.IsFaulted()) {
    const services::ServiceError& error = outcome.Error();
    if (error.code == services::identity_errors::kCredentialAlreadyInUse) {
      // The social account has a player of its own: that account is signed in instead,
      // and the guest is left as it was.
      engine::Log::Error("[FacebookController] link refused, signing in to the owner: " +
                         Describe(error));
      Identity()->SignOut();
      SignInWithCredential(credential, SignInVariant::Existing);
      return;
    }
    // Any other failure keeps the guest signed in and says so.
    engine::Log::Error("[FacebookController] linking the social account failed: " +
                       Describe(error));
    GiveUp();
    AlertPopup::Open("^text_warning!", error.message.empty() ? error.code : error.message,
                     AlertPopup::kDefaultButtonKey, {});
    return;
  }
  LogAccount(outcome.Value());
  SendFunnelStep("07_[FB]_02_[c]_Linked_Current_Account");
  // The flag true marks a link, so CompleteSignIn also sets m_connectFBwithGuest. The attempt is
  // passed by value so the coroutine can tell later whether it is still the current one.
  CompleteSignIn(this, true, m_attempt).Forget(*this);
}

void FacebookController::SignInWithCredential(const services::SocialCredential& credential,
                                              SignInVariant variant) {
  // The variant is carried through unchanged to choose the funnel step in OnSignIn: New comes from
  // a credential step with no current account, Existing from a refused link.
  Identity()->SignInWithCredential(
      credential, {this, [this, variant](services::Outcome<services::IdentityAccount> outcome) {
                     OnSignIn(variant, outcome);
                   }});
}

void FacebookController::OnSignIn(SignInVariant variant,
                                  const services::Outcome<services::IdentityAccount>& outcome) {
  // Cancellation and failure end the same way and differ in the log text; no alert is opened here.
  if (!outcome.IsSucceeded()) {
    engine::Log::Error(outcome.IsCancelled()
                           ? std::string("[FacebookController] the social sign-in was cancelled")
                           : "[FacebookController] the social sign-in failed: " +
                                 Describe(outcome.Error()));
    GiveUp();
    return;
  }
  LogAccount(outcome.Value());
  SendFunnelStep(variant == SignInVariant::New ? "07_[FB]_02_[a]_New_Account"
                                               : "07_[FB]_02_[b]_Found_Existing_Account");
  CompleteSignIn(this, false, m_attempt).Forget(*this);
}

engine::Task<services::IdentityService*> FacebookController::AwaitToken(
    engine::Ref<FacebookController> self, uint64_t attempt) {
  FirebaseManager* firebase = FirebaseManager::Instance();
  services::IdentityService* identity = Identity();
  if (firebase == nullptr || identity == nullptr)
    co_return nullptr;
  // GetToken clears isGetToken before it asks, so the wait below cannot be satisfied by a token
  // from an earlier request. This call must stay ahead of the wait.
  firebase->GetToken(*identity);
  engine::Ref<FirebaseManager> manager(firebase);
  // The predicate also turns true when either object is gone or the attempt is old, as the wait
  // would otherwise poll on with nobody to serve. A failed request leaves the flag false, so the
  // wait carries on through the manager's retry alert.
  auto tokenArrived = [manager, self, attempt] {
    return !manager || !self || !self->Current(attempt) || manager->isGetToken();
  };
  co_await engine::WaitUntil(tokenArrived);
  // The wait does not tell which condition ended it, so the same tests are made again before the
  // service is handed out.
  if (!manager || !self || !self->Current(attempt))
    co_return nullptr;
  co_return identity;
}

engine::Task<void> FacebookController::CompleteSignIn(engine::Ref<FacebookController> self,
                                                      bool linked, uint64_t attempt) {
  services::IdentityService* identity = co_await AwaitToken(self, attempt);
  // Null means the sign-in ended meanwhile. Any other answer stands for a live controller and a
  // current attempt, which is why self is used below without another test.
  if (identity == nullptr)
    co_return;
  // The reset comes before the creation time is stored, so the new account's value is written
  // after whatever the reset clears.
  PlayerDataController::ResetSavedDataOnReLogin();
  if (std::optional<services::IdentityAccount> account = identity->CurrentAccount())
    PlayerDataController::SetAccountCreateTime(account->createdAtMs);
  if (linked)
    self->m_connectFBwithGuest = true;
  // Set last, so ReadinessWait sees the account as signed in only after the player data above has
  // been written.
  self->m_isFirebaseLogined = true;
}

// --- Profile and picture ---------------------------------------------------------------------

void FacebookController::QueryProfile(const std::string& query) {
  services::SocialNetwork* social = Social();
  if (social == nullptr)
    return;
  // The number is captured now and compared when the answer arrives; a profile that belongs to an
  // abandoned sign-in is dropped without an alert.
  const uint64_t attempt = m_attempt;
  social->GraphGet(query, {this, [this, attempt](services::Outcome<std::string> outcome) {
                             if (Current(attempt))
                               OnProfile(outcome);
                           }});
}

std::optional<std::string> FacebookController::DisplayNameOf(
    const std::optional<std::string>& firstName, const std::optional<std::string>& name) {
  // A first name is cut but not split: "Mary Ann" stays whole, and "Alexandrina-Maria" becomes
  // "Alexandrina-", its first 12 code points.
  if (firstName)
    return render::Utf8::Prefix(*firstName, kDisplayNameLimit);
  if (!name)
    return std::nullopt;
  // The full name is cut before it is split. "Ann Lee" has its space at index 3 and gives "Ann";
  // "Maximilianus Otto" is cut to "Maximilianus", where find returns npos and substr keeps the
  // whole text.
  const std::string cut = render::Utf8::Prefix(*name, kDisplayNameLimit);
  return cut.substr(0, cut.find(' '));
}

void FacebookController::OnProfile(const services::Outcome<std::string>& outcome) {
  std::optional<ProfileAnswer> profile;
  // The order of the tests matters: Value() is read only from a successful outcome, and the
  // optional is tested last because a read can succeed and still leave it empty.
  if (!outcome.IsSucceeded() || !json::Reader::Read(outcome.Value(), profile) || !profile) {
    engine::Log::Error("[FacebookController] the profile query failed" +
                       (outcome.IsFaulted() ? ": " + Describe(outcome.Error()) : std::string()));
    GiveUpWithConnectionError();
    return;
  }
  SendFunnelStep("07_[FB]_03_Logged_In");
  engine::Log::Info("User Data = " + json::Writer::Write(*profile));
  // Turns the "" of a missing member back into an absent value. Without this an empty first name
  // would count as present and the full name would never be tried.
  auto given = [](const std::string& text) {
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
  };
  if (!profile->id.empty())
    PlayerDataController::SetFBID(profile->id);
  // When the answer carries neither name, as the automatic query asks for none, the stored name is
  // left alone.
  if (std::optional<std::string> displayName =
          DisplayNameOf(given(profile->first_name), given(profile->name)))
    PlayerDataController::SetName(*displayName);
  // Must follow SetFBID, because the download reads the id back from the player data. An answer
  // without an id therefore uses the one stored earlier.
  DownloadPicture();
}

void FacebookController::DownloadPicture() {
  services::SocialNetwork* social = Social();
  const std::optional<std::string>& fbId = PlayerDataController::FBID();
  // The id goes into the picture's address: only a decimal one is asked for.
  if (social == nullptr || !IsDecimalId(fbId)) {
    engine::Log::Error("[FacebookController] no usable social id for the picture");
    GiveUpWithConnectionError();
    return;
  }
  const uint64_t attempt = m_attempt;
  social->DownloadPicture(*fbId, "large",
                          {this, [this, attempt](services::Outcome<net::DecodedImage> o) {
                             if (Current(attempt))
                               OnPicture(o);
                           }});
}

void FacebookController::OnPicture(const services::Outcome<net::DecodedImage>& outcome) {
  if (!outcome.IsSucceeded()) {
    engine::Log::Error("[FacebookController] the picture download failed" +
                       (outcome.IsFaulted() ? ": " + Describe(outcome.Error()) : std::string()));
    GiveUpWithConnectionError();
    return;
  }
  // The decoded image is copied into a shared const object, so it outlives the outcome, which ends
  // with this callback.
  PlayerDataController::SetFBProfile(std::make_shared<const net::DecodedImage>(outcome.Value()));
  PlayerDataController::SetSavedProfile("fb");
  engine::Log::Info("Get Image Success");
  // Set after the picture is stored, since this flag is one half of what ReadinessWait looks for.
  m_isImageLoaded = true;
}

void FacebookController::GiveUp() {
  // Raising the number is what stops the rest: if attempt 3 gives up, m_attempt becomes 4 and
  // Current(3) is false in each wait and callback that carries 3. It happens before
  // LoginCancelAction, so that action already finds the old sign-in ended.
  ++m_attempt;
  m_isFirebaseLogined = false;
  if (LoginCancelAction)
    LoginCancelAction();
}

void FacebookController::GiveUpWithConnectionError() {
  // Used when the profile or the picture fails: either one ends the whole sign-in, even if the
  // credential step has succeeded. The identity account itself is not signed out.
  AlertPopup::Open("^text_warning!", "^text_check_internet", AlertPopup::kDefaultButtonKey, {});
  GiveUp();
  m_isFirebaseLogined = false;
}

// --- Readiness -------------------------------------------------------------------------------

void FacebookController::StartReadinessWait() {
  ReadinessWait(this, m_attempt).Forget(*this);
}

engine::Task<void> FacebookController::ReadinessWait(engine::Ref<FacebookController> self,
                                                     uint64_t attempt) {
  // Ends on readiness, but also when the controller is gone or the attempt is old, so an abandoned
  // wait does not keep polling.
  auto ready = [self, attempt] {
    return !self || !self->Current(attempt) || (self->m_isFirebaseLogined && self->m_isImageLoaded);
  };
  co_await engine::WaitUntil(ready);
  // Tested again because the wait may have ended through abandonment, and then the ready flag must
  // not be raised.
  if (self && self->Current(attempt))
    self->m_isFacebookLoginReady = true;
}

// --- Automatic sign-in -----------------------------------------------------------------------

void FacebookController::AutoLogin() {
  m_isFacebookLoginReady = false;
  ++m_attempt;
  services::SocialNetwork* social = Social();
  // With no earlier login this is a normal ending, not an error: the cancel action runs and no
  // alert or funnel step follows.
  if (social == nullptr || !social->IsLoggedIn()) {
    if (LoginCancelAction)
      LoginCancelAction();
    engine::Log::Info("Not use Facebook login before");
    return;
  }
  if (LoginingAction)
    LoginingAction();
  services::IdentityService* identity = Identity();
  std::optional<services::IdentityAccount> account =
      identity ? identity->CurrentAccount() : std::nullopt;
  // An account alone is not enough, since it may be a guest; the social provider must be in its
  // list.
  const bool holdsSocialAccount =
      account && std::find(account->providers.begin(), account->providers.end(),
                           services::providers::kSocial) != account->providers.end();
  if (!holdsSocialAccount) {
    // The earlier social account is not signed in any more: sign in with the kept login.
    m_isFirebaseLogined = false;
    std::optional<services::SocialAccessToken> token = social->CurrentAccessToken();
    CredentialStep(token ? token->token : std::string());
    QueryProfile(kAutomaticQuery);
    StartReadinessWait();
    return;
  }
  // The account is already signed in, so this half of the readiness test is met at once. The
  // picture and a new ID token are still awaited.
  m_isFirebaseLogined = true;
  QueryProfile(kAutomaticQuery);
  // The creation time is passed by value because the local account ends with this method while the
  // coroutine is still waiting.
  FinishAutoLogin(this, account->createdAtMs, m_attempt).Forget(*this);
}

engine::Task<void> FacebookController::FinishAutoLogin(engine::Ref<FacebookController> self,
                                                       int64_t createdAtMs, uint64_t attempt) {
  // Unlike CompleteSignIn, this path neither resets the saved data nor marks a link, because the
  // account has not changed.
  services::IdentityService* identity = co_await AwaitToken(self, attempt);
  if (identity == nullptr)
    co_return;
  PlayerDataController::SetAccountCreateTime(createdAtMs);
  // Started after the token has arrived, so a ready automatic sign-in also has its ID token. A
  // picture that came earlier is not missed, as its flag stays set.
  self->StartReadinessWait();
}

}  // namespace game
