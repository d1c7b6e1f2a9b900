/*
 * Starts the hosted services, signs in guests and e-mail users, keeps the ID token fresh and sends
 * analytics. Init leads through the dependency check to the link handler and the remote
 * configuration, which falls back to stored values when a fetch fails or takes too long. Sign-ins
 * meet at m_isGetToken: GetToken clears it, OnToken sets it, and coroutines poll it before they go
 * on, so a request must be made before its wait begins. Analytics calls go into a static queue
 * that needs no instance; Update empties it once m_isInit is set, reading the A/B group and user
 * id at that moment.
 */
#include "src/startup/FirebaseManager.h"

#include <exception>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/WaitAwaiter.h"
#include "platform/services/HostedServices.h"
#include "platform/settings/Settings.h"
#include "src/framework/GameCore.h"
#include "src/framework/UIController.h"
#include "src/framework/ui/AlertPopup.h"
#include "src/network/NetworkModule.h"
#include "src/network/PlayerDataController.h"
#include "src/social/InvitationManager.h"

namespace game {

namespace {

constexpr const char* kFunnelEvent = "open_game";
constexpr const char* kFunnelParameter = "login_step";
constexpr const char* kUidParameter = "FirebaseUID";

// The login funnel's steps this object sends.
void SendFunnelStep(const std::string& step) {
  FirebaseManager::LogABEvent(kFunnelEvent, kFunnelParameter, step, Enums::ABTestingType::Login);
}

// Without an engine the frame is 0, so an event logged that early becomes due as soon as a later
// frame is counted.
int64_t FrameNow() {
  engine::Engine* engine = engine::Engine::TryCurrent();
  return engine ? engine->GetTime().FrameCount() : 0;
}

// This is wall-clock time, which can jump backwards when the device clock is changed; RefreshIsDue
// allows for that.
int64_t DeviceUtcNowMs() {
  return engine::Engine::Current().GetClock().UtcNowMs();
}

// Names and values are paired by index, so the counts must match and be above zero: 2 and 2 pass,
// while 0 and 0 or 2 and 1 do not. Callers drop an event that fails this test without a log line.
bool IsValidArrayForm(size_t names, size_t values) {
  return names > 0 && names == values;
}

std::string AsText(const services::AnalyticsValue& value) {
  // get_if returns null when the value holds no text, which leaves the integer: 7 becomes "7".
  if (const auto* text = std::get_if<std::string>(&value))
    return *text;
  return std::to_string(std::get<int64_t>(value));
}

std::string DescribeError(const services::ServiceError& error) {
  return error.message.empty() ? error.code : error.message;
}

// How the e-mail dialog names one identity call in its texts.
struct EmailCallName {
  const char* tag;
  const char* call;
};
constexpr EmailCallName kEmailSignUp{"[Firebase Email Sign Up]", "Create user With email Async"};
constexpr EmailCallName kEmailSignIn{"[Firebase Email Sign in]", "Sign In With email Async"};

// For a sign-in with no service this gives "[Firebase Email Sign in] Sign In With email Async
// encountered an error: no identity service".
std::string EmailCallError(const EmailCallName& name, const std::string& why) {
  return std::string(name.tag) + " " + name.call + " encountered an error: " + why;
}

// The dialog's text for an e-mail call that was cancelled or failed.
std::string EmailCallFailure(const EmailCallName& name,
                             const services::Outcome<services::IdentityAccount>& outcome) {
  // Cancellation is tested first because Error() below belongs to a fault. Callers pass an outcome
  // that was cancelled or failed, never a success.
  if (outcome.IsCancelled())
    return std::string(name.tag) + "  " + name.call + " was canceled.";
  return EmailCallError(name, DescribeError(outcome.Error()));
}

}  // namespace

engine::FirstInstance<FirebaseManager> FirebaseManager::s_instance;
// Filled when an event is logged, not when it is sent, so it also holds events that are later
// dropped or still waiting.
std::vector<FirebaseManager::LoggedEvent> FirebaseManager::s_recordedEvents;
// Static, so events can be logged before a manager exists; they wait here until an initialized
// instance runs its Update.
std::deque<FirebaseManager::HeldEvent> FirebaseManager::s_heldEvents;

// --- Life cycle ------------------------------------------------------------------------------

void FirebaseManager::Awake() {
  // An instance that does not get the claim stops here and keeps the default values of the two
  // settings.
  if (!s_instance.Claim(*this))
    return;
  const settings::Settings& settings = settings::Settings::Current();
  m_isDevelopEnv = settings.GetBool("developer.isDevelopEnv", false);
  m_isDebug = settings.GetBool("developer.isDebug", false);
}

void FirebaseManager::Update() {
  // Runs each frame. Events logged during this frame are not due yet and stay queued for a later
  // one.
  SendHeldEvents();
  // This cannot start a second refresh while one is running: GetToken clears m_isGetToken, and
  // RefreshIsDue is false until the new token is in.
  if (RefreshIsDue())
    RefreshToken();
}

void FirebaseManager::OnDestroy() {
  // The handler is removed from the service it was added to, not from whichever one is current
  // now, because the id belongs to that service. An id of 0 stands for no handler.
  if (m_linkService != nullptr && m_linkHandler != 0)
    m_linkService->RemoveLinkHandler(m_linkHandler);
  m_linkHandler = 0;
  m_linkService = nullptr;
  s_instance.Release(*this);
}

services::IdentityService* FirebaseManager::Identity() const {
  return services::HostedServices::Current().identity.get();
}

// --- Start of the services -------------------------------------------------------------------

void FirebaseManager::Init() {
  services::IdentityService* identity = Identity();
  if (identity == nullptr) {
    engine::Log::Error("Could not resolve all Firebase dependencies: no identity service");
    return;
  }
  // Installed before the dependency check, so it is in place however that check ends. Requests
  // built before the first token get an empty text.
  UseTokenForRequests();
  identity->CheckDependencies({this, [this](services::Outcome<services::DependencyStatus> outcome) {
                                 OnDependencyChecked(outcome);
                               }});
}

void FirebaseManager::OnDependencyChecked(
    const services::Outcome<services::DependencyStatus>& outcome) {
  // On this path m_isInit stays false: held events remain queued, no link handler is added and no
  // configuration is fetched.
  if (!outcome.IsSucceeded() || outcome.Value() != services::DependencyStatus::Available) {
    // An answer that arrived but is not Available gives its status name, a fault gives its code,
    // and what is left is a cancellation.
    const std::string status = outcome.IsSucceeded()
                                   ? std::string(services::DependencyStatusName(outcome.Value()))
                               : outcome.IsFaulted() ? outcome.Error().code
                                                     : std::string("Cancelled");
    engine::Log::Error("Could not resolve all Firebase dependencies: " + status);
    return;
  }
  // Opens the gate for SendHeldEvents. The two events logged below still pass through the queue
  // and go out in a later frame, after any that were logged earlier and are due.
  m_isInit = true;
  engine::Log::Info("Firebase Initialized!");
  SubscribeIncomingLinks();
  LogEvent("quillmere_first_open");
  SendFunnelStep("01_Firebase_01_Init_Completed");
  FetchDataAsync(this).Forget(*this);
}

void FirebaseManager::SubscribeIncomingLinks() {
  m_linkService = services::HostedServices::Current().shortLinks;
  if (m_linkService == nullptr)
    return;
  // The handler captures no manager and just forwards the link; the returned id is kept so
  // OnDestroy can take the handler out again.
  m_linkHandler = m_linkService->AddLinkHandler([](const services::ReceivedLink& link) {
    InvitationManager::Instance().OnReceivedDynamicLink(nullptr, link);
  });
}

// Every game-server request reads the token at the moment it is built.
void FirebaseManager::UseTokenForRequests() {
  if (NetworkModule* network = GameCore::Network()) {
    // The provider looks the manager up on each call instead of capturing this, so it gives an
    // empty text once the manager is gone. During a refresh it still gives the previous token,
    // because GetToken does not clear m_tokenId.
    network->SetTokenProvider([] {
      const FirebaseManager* manager = Instance();
      return manager && manager->TokenID() ? *manager->TokenID() : std::string();
    });
  }
}

// --- Guest and e-mail sign-in ----------------------------------------------------------------

void FirebaseManager::AnonymouslyLogin() {
  services::IdentityService* identity = Identity();
  if (identity == nullptr) {
    engine::Log::Error("[FirebaseManager] guest sign-in without an identity service");
    CancelLogin();
    return;
  }
  if (std::optional<services::IdentityAccount> account = identity->CurrentAccount()) {
    // An account of any kind kept from before is reused: only a fresh token is needed.
    GetToken(*identity);
    // The funnel step is handed to the coroutine and goes out after the token arrives, unlike the
    // step for a new guest, which OnAnonymousSignIn sends at once.
    FinishSignIn(this, account->createdAtMs, "07_[Guest]_01_[b]_Logged_In", {}).Forget(*this);
    return;
  }
  identity->SignInAnonymously({this, [this](services::Outcome<services::IdentityAccount> outcome) {
                                 OnAnonymousSignIn(outcome);
                               }});
}

void FirebaseManager::OnAnonymousSignIn(
    const services::Outcome<services::IdentityAccount>& outcome) {
  // A cancellation brings the buttons back through LoginCancelAction and shows nothing more; a
  // failure also opens the connection alert.
  if (outcome.IsCancelled()) {
    CancelLogin();
    return;
  }
  if (outcome.IsFaulted()) {
    engine::Log::Error("[FirebaseManager] guest sign-in failed: " + DescribeError(outcome.Error()));
    CancelLogin();
    // The empty action means the alert's button does nothing further here: the player starts the
    // sign-in again.
    ShowConnectionError({});
    return;
  }
  const services::IdentityAccount& account = outcome.Value();
  engine::Log::Info("User signed in successfully: " + account.displayName + " (" + account.uid +
                    ")");
  // Sent before the token request, so it goes out even if that request fails.
  SendFunnelStep("07_[Guest]_01_[a]_New_And_Logged_In");
  GetToken(*Identity());
  // The step is empty because this path has already sent its own above.
  FinishSignIn(this, account.createdAtMs, "", {}).Forget(*this);
}

void FirebaseManager::SignUpWithEmail(EmailLoginResult result, const std::string& email,
                                      const std::string& password) {
  services::IdentityService* identity = Identity();
  if (identity == nullptr) {
    FailEmailCall(result, EmailCallError(kEmailSignUp, "no identity service"));
    return;
  }
  // The result callback is captured by value, as it must last until the service answers, long
  // after this call has returned.
  identity->CreateUserWithEmail(
      email, password, {this, [this, result](services::Outcome<services::IdentityAccount> outcome) {
                          OnEmailSignUp(result, outcome);
                        }});
}

void FirebaseManager::OnEmailSignUp(const EmailLoginResult& result,
                                    const services::Outcome<services::IdentityAccount>& outcome) {
  if (outcome.IsCancelled() || outcome.IsFaulted()) {
    FailEmailCall(result, EmailCallFailure(kEmailSignUp, outcome));
    return;
  }
  const services::IdentityAccount& account = outcome.Value();
  // Creating the user only reports back. It requests no token and leaves m_isAnonymousLoginReady
  // as it was; that is the work of the e-mail sign-in.
  if (result)
    result("User Created successfully: " + account.displayName + " (" + account.uid + ")", true);
}

void FirebaseManager::SignInWithEmail(EmailLoginResult result, const std::string& email,
                                      const std::string& password) {
  services::IdentityService* identity = Identity();
  if (identity == nullptr) {
    FailEmailCall(result, EmailCallError(kEmailSignIn, "no identity service"));
    return;
  }
  identity->SignInWithEmail(
      email, password, {this, [this, result](services::Outcome<services::IdentityAccount> outcome) {
                          OnEmailSignIn(result, outcome);
                        }});
}

void FirebaseManager::OnEmailSignIn(const EmailLoginResult& result,
                                    const services::Outcome<services::IdentityAccount>& outcome) {
  if (outcome.IsCancelled() || outcome.IsFaulted()) {
    FailEmailCall(result, EmailCallFailure(kEmailSignIn, outcome));
    return;
  }
  // Requested before FinishSignIn starts, because the request clears m_isGetToken. In the other
  // order a token from an earlier account would end the wait at once.
  GetToken(*Identity());
  FinishSignIn(this, outcome.Value().createdAtMs, "", result).Forget(*this);
}

engine::Task<void> FirebaseManager::FinishSignIn(engine::Ref<FirebaseManager> self,
                                                 int64_t createdAtMs, std::string step,
                                                 EmailLoginResult result) {
  // The parameters are taken by value since the coroutine outlives its caller, and references
  // would dangle across the wait. A failed request leaves the flag false, so the wait goes on
  // until a retry brings a token; it also ends when the manager is destroyed.
  auto tokenArrived = [self] { return !self || self->m_isGetToken; };
  co_await engine::WaitUntil(tokenArrived);
  if (!self)
    co_return;
  if (!step.empty())
    SendFunnelStep(step);
  PlayerDataController::SetAccountCreateTime(createdAtMs);
  // Set for the e-mail sign-in as well as for the guest, as both finish here. The creation time is
  // stored first, so it is in place when the flag is seen.
  self->m_isAnonymousLoginReady = true;
  // Success is reported with an empty message. The guest paths pass an empty callback, which is
  // skipped.
  if (result)
    result("", true);
}

void FirebaseManager::FailEmailCall(const EmailLoginResult& result, const std::string& message) {
  // The cancel action runs before the result is reported, so the screen that started the login is
  // told first.
  CancelLogin();
  if (result)
    result(message, false);
}

void FirebaseManager::CancelLogin() {
  if (LoginCancelAction)
    LoginCancelAction();
}

void FirebaseManager::ShowConnectionError(std::function<void()> onButton) {
  // The action is handed over to the alert. The token path passes a retry, while the guest path
  // passes an empty one and just shows the message.
  AlertPopup::Open("^text_warning!", "^text_check_internet", AlertPopup::kDefaultButtonKey,
                   std::move(onButton));
}

void FirebaseManager::Logout() {
  if (services::IdentityService* identity = Identity())
    identity->SignOut();
}

// --- ID token --------------------------------------------------------------------------------

void FirebaseManager::GetToken() {
  if (services::IdentityService* identity = Identity()) {
    GetToken(*identity);
    return;
  }
  m_isGetToken = false;
  engine::Log::Error("[FirebaseManager] token request without an identity service");
}

void FirebaseManager::GetToken(services::IdentityService& auth) {
  // Cleared before the request goes out: waits that start from here on see only the new token, and
  // an answer delivered within the call itself is not wiped afterwards.
  m_isGetToken = false;
  services::IdentityService* handle = &auth;
  auth.GetIdToken(true, {this, [this, handle](services::Outcome<std::string> outcome) {
                           OnToken(*handle, outcome);
                         }});
}

void FirebaseManager::OnToken(services::IdentityService& auth,
                              const services::Outcome<std::string>& outcome) {
  if (!outcome.IsSucceeded()) {
    // A cancelled request is retried like a failed one: every wait for the token would
    // otherwise hang without a word.
    engine::Log::Warning(
        "[FirebaseManager] token request " +
        (outcome.IsFaulted() ? "failed: " + outcome.Error().code : std::string("was cancelled")));
    services::IdentityService* handle = &auth;
    // The alert's button starts the request again, and a second failure opens the alert again, so
    // the retry lasts until a token arrives. Coroutines waiting on m_isGetToken stay suspended in
    // the meantime.
    ShowConnectionError(engine::Owner(this).Bind([this, handle] { GetToken(*handle); }));
    return;
  }
  // The token is stored before the flag is raised, so a waiter that sees the flag also finds the
  // token.
  m_tokenId = outcome.Value();
  m_isGetToken = true;
  // Stamped on arrival rather than when a waiter next looks, so the refresh test of this
  // frame never sees the new token with the old age.
  m_lastGetTokenTime = DeviceUtcNowMs();
  // The push service gets each new token too, including those from a refresh.
  if (services::PushService* push = services::HostedServices::Current().push.get())
    push->UpdateIdToken(*m_tokenId);
}

bool FirebaseManager::RefreshIsDue() const {
  // No refresh starts while a request is pending, before a first token, or without a UIController.
  // RefreshToken relies on this last test, as it uses that controller without checking it.
  if (!m_isGetToken || !m_lastGetTokenTime || UIController::Instance() == nullptr)
    return false;
  // The first test covers a clock that moved back: with a token stamped at 1000000 and a clock now
  // at 999000, the refresh is due at once instead of after the difference has passed.
  const int64_t now = DeviceUtcNowMs();
  // A clock set back would otherwise keep an expiring token until it has caught up.
  return now < *m_lastGetTokenTime || now - *m_lastGetTokenTime >= kTokenRefreshMs;
}

void FirebaseManager::RefreshToken() {
  UIController::Instance()->SetupLoadingPanel("^text_loading", false, false);
  // Must come before RefreshBehindOverlay. The old token's flag is still set until this call
  // clears it, and the wait would end immediately and close the panel.
  GetToken();
  RefreshBehindOverlay(this).Forget(*this);
}

engine::Task<void> FirebaseManager::RefreshBehindOverlay(engine::Ref<FirebaseManager> self) {
  // Taken before the wait, so the panel is closed on the same controller that opened it, and
  // skipped if that one has been destroyed.
  engine::Ref<UIController> overlayOwner(UIController::Instance());
  auto tokenArrived = [self] { return !self || self->m_isGetToken; };
  co_await engine::WaitUntil(tokenArrived);
  // The manager is not tested here: the panel is closed even when the wait ended because the
  // manager was destroyed, so it does not stay over the game.
  if (overlayOwner)
    overlayOwner->CloseLoadingPanelAsync();
}

// --- Remote configuration --------------------------------------------------------------------

bool FirebaseManager::RemoteConfigIsStored() {
  // One missing key makes the whole set count as not stored, and a fetch is then tried.
  return PlayerDataController::CheckDataExist("Tutorial_Type") &&
         PlayerDataController::CheckDataExist("Minimum_Version") &&
         PlayerDataController::CheckDataExist("Enable_Local_Notification");
}

engine::Task<void> FirebaseManager::FetchDataAsync(engine::Ref<FirebaseManager> self) {
  // With the values already stored no fetch is made at all, and the coroutine finishes without
  // suspending.
  if (RemoteConfigIsStored()) {
    self->SetDefalutRemoteConfig();
    SendFunnelStep("01_Firebase_02_[b]_Set_Default_Value");
    co_return;
  }
  services::RemoteConfig* config = services::HostedServices::Current().remoteConfig.get();
  if (config == nullptr) {
    engine::Log::Error("[FirebaseManager] no remote-configuration service: stored values used");
    self->SetDefalutRemoteConfig();
    SendFunnelStep("01_Firebase_02_[c]_Fetch_Error");
    co_return;
  }
  // Declared outside the try block so that the one fallback below serves both a timeout and an
  // exception; both are sent as Fetch_Timeout.
  bool ended = false;
  try {
    std::shared_ptr<const services::FetchTask> fetch = config->Fetch(0);
    ended = co_await FetchingTask(self, fetch);
    if (ended && self)
      self->FetchComplete();
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("[FirebaseManager] remote configuration: ") + error.what());
    ended = false;
  }
  // The manager is tested as well because FetchingTask also returns false when it was destroyed
  // during the wait, and then there is nothing to fill in.
  if (!ended && self) {
    SendFunnelStep("01_Firebase_02_[e]_Fetch_Timeout");
    self->SetDefalutRemoteConfig();
  }
}

// Looks every 100 ms of game time; false once the fetch has had its 30 waits.
engine::Task<bool> FirebaseManager::FetchingTask(engine::Ref<FirebaseManager> self,
                                                 std::shared_ptr<const services::FetchTask> fetch) {
  int32_t waitedMs = 0;
  // A faulted fetch counts as ended too; FetchComplete then sorts success from failure by the
  // service's last status. The shared pointer is held by value, which keeps the fetch alive across
  // the waits.
  while (self && fetch->State() != services::FetchTaskState::Completed &&
         fetch->State() != services::FetchTaskState::Faulted) {
    // Counted before the wait, so the limit is checked without sleeping once more: after 30 waits
    // waitedMs is 3000, and the next pass makes it 3100 and gives up.
    waitedMs += kFetchPollMs;
    if (waitedMs > kFetchLimitMs)
      co_return false;
    co_await engine::Delay(kFetchPollMs);
  }
  co_return static_cast<bool>(self);
}

void FirebaseManager::FetchComplete() {
  services::RemoteConfig* config = services::HostedServices::Current().remoteConfig.get();
  switch (config->LastStatus()) {
    case services::LastFetchStatus::Success: {
      // The values are read in the callback, once activation has been answered, and m_isFetchData
      // stays as it was until then. The answer itself is not examined.
      config->Activate({this, [this](services::Outcome<bool>) { StoreFetchedValues(); }});
      return;
    }
    case services::LastFetchStatus::Pending:
      SetDefalutRemoteConfig();
      SendFunnelStep("01_Firebase_02_[f]_Fetch_Pending");
      return;
    // Both cases leave the switch for the shared fallback below, where the failure reason decides
    // between Throttled and Error.
    case services::LastFetchStatus::Failure:
    case services::LastFetchStatus::NoFetchYet:
      break;
  }
  SetDefalutRemoteConfig();
  // An invalid fetch is taken as an error: applying nothing would stall the loading step.
  if (config->LastFailureReason() == services::FetchFailureReason::Throttled)
    SendFunnelStep("01_Firebase_02_[d]_Fetch_Throttled");
  else
    SendFunnelStep("01_Firebase_02_[c]_Fetch_Error");
}

// The fields take the stored forms: "" reads back as "A", the version as stored.
void FirebaseManager::StoreFetchedValues() {
  services::RemoteConfig* config = services::HostedServices::Current().remoteConfig.get();
  // The version stays dotted text, compared part by part.
  if (std::optional<std::string> version = config->GetString("min_version");
      version && !version->empty())
    PlayerDataController::SetMinimumVersion(*version);
  // Read back from the store rather than from the answer, so a missing or empty version leaves the
  // one stored earlier in effect.
  m_remoteVersion = PlayerDataController::MinimumVersion();
  PlayerDataController::SetLoginMenuType(config->GetString("login_menu_type").value_or(""));
  m_loginMenuType = PlayerDataController::LoginMenuType();
  PlayerDataController::SetTutorialType(config->GetString("tutorial_type").value_or(""));
  m_tutorialType = PlayerDataController::TutorialType();
  // A switch the service does not send keeps what is stored (reminders on by default).
  PlayerDataController::SetEnableLocalNotification(
      config->GetBool("enable_local_message_notification")
          .value_or(PlayerDataController::EnableLocalNotification()));
  m_remoteLocalMessageEnable = PlayerDataController::EnableLocalNotification();
  // Raised after the fields are filled, so whoever waits for it finds the complete set.
  m_isFetchData = true;
  SendFunnelStep("01_Firebase_02_[a]_Fetch_Completed");
}

void FirebaseManager::SetDefalutRemoteConfig() {
  // The fallback also counts as fetched, so the loading step can go on. Nothing is written to the
  // store; the fields just copy what it holds.
  m_isFetchData = true;
  m_loginMenuType = PlayerDataController::LoginMenuType();
  m_tutorialType = PlayerDataController::TutorialType();
  m_remoteVersion = PlayerDataController::MinimumVersion();
  m_remoteLocalMessageEnable = PlayerDataController::EnableLocalNotification();
}

// --- Analytics -------------------------------------------------------------------------------

void FirebaseManager::ResetAnalyticsForTests() {
  // Both containers are static and outlive an instance, so without this the events of one test
  // would show up in the next.
  s_recordedEvents.clear();
  s_heldEvents.clear();
}

void FirebaseManager::Record(const HeldEvent& event) {
  LoggedEvent logged{event.name, {}};
  // Stops at the shorter list, so a name without a value is left out rather than read past the
  // end.
  for (size_t i = 0; i < event.parameterNames.size() && i < event.values.size(); ++i)
    logged.parameters.emplace_back(event.parameterNames[i], AsText(event.values[i]));
  s_recordedEvents.push_back(std::move(logged));
}

void FirebaseManager::Hold(HeldEvent event) {
  // The frame is stamped here for IsDue, which keeps the event back until a later frame.
  event.calledInFrame = FrameNow();
  // Recorded before the move below, which would leave nothing to copy.
  Record(event);
  s_heldEvents.push_back(std::move(event));
}

void FirebaseManager::LogEvent(const std::string& name) {
  Hold({EventForm::Plain, name, {}, {}});
}

void FirebaseManager::LogEvent(const std::string& name, const std::string& parameterName,
                               const std::string& value) {
  Hold({EventForm::Plain, name, {parameterName}, {value}});
}

void FirebaseManager::LogEvent(const std::string& name, const std::string& parameterName,
                               int32_t value) {
  // The number is widened to int64_t, the integer type that AnalyticsValue holds and AsText reads.
  Hold({EventForm::Plain, name, {parameterName}, {int64_t{value}}});
}

void FirebaseManager::LogEvent(const std::string& name,
                               const std::vector<std::string>& parameterNames,
                               const std::vector<std::string>& values) {
  if (!IsValidArrayForm(parameterNames.size(), values.size()))
    return;
  // The range form converts each text to an AnalyticsValue, so text and number events share one
  // queue type.
  Hold({EventForm::Plain, name, parameterNames, {values.begin(), values.end()}});
}

void FirebaseManager::LogEvent(const std::string& name,
                               const std::vector<std::string>& parameterNames,
                               const std::vector<int64_t>& values) {
  if (!IsValidArrayForm(parameterNames.size(), values.size()))
    return;
  Hold({EventForm::Plain, name, parameterNames, {values.begin(), values.end()}});
}

void FirebaseManager::LogABEvent(const std::string& name, const std::string& parameterName,
                                 const std::string& value, Enums::ABTestingType type) {
  // The type is stored with the event and turned into a group only in Send, as the remote
  // configuration may not be known yet at the call.
  Hold({EventForm::AB, name, {parameterName}, {value}, type});
}

void FirebaseManager::LogABEvent(const std::string& name, const std::string& parameterName,
                                 int32_t value, Enums::ABTestingType type) {
  Hold({EventForm::AB, name, {parameterName}, {int64_t{value}}, type});
}

void FirebaseManager::LogEventWithID(const std::string& name, const std::string& parameterName,
                                     const std::string& value) {
  // Wraps the single pair in vectors so that it takes the same route as the array form.
  LogEventWithID(name, std::vector<std::string>{parameterName}, std::vector<std::string>{value});
}

void FirebaseManager::LogEventWithID(const std::string& name, const std::string& parameterName,
                                     int32_t value) {
  LogEventWithID(name, std::vector<std::string>{parameterName}, std::vector<int64_t>{value});
}

void FirebaseManager::LogEventWithID(const std::string& name,
                                     const std::vector<std::string>& parameterNames,
                                     const std::vector<std::string>& values) {
  if (!IsValidArrayForm(parameterNames.size(), values.size()))
    return;
  // An event of this form waits in the queue until a player has logged in, and Send then adds the
  // user id to it.
  Hold({EventForm::WithId, name, parameterNames, {values.begin(), values.end()}});
}

void FirebaseManager::LogEventWithID(const std::string& name,
                                     const std::vector<std::string>& parameterNames,
                                     const std::vector<int64_t>& values) {
  if (!IsValidArrayForm(parameterNames.size(), values.size()))
    return;
  Hold({EventForm::WithId, name, parameterNames, {values.begin(), values.end()}});
}

// A call is first looked at in the update after it was made, so the order of components
// within a frame cannot change what is sent.
bool FirebaseManager::IsDue(const HeldEvent& event, int64_t frame) const {
  // An event logged in frame 41 is held through frame 41 and can go out in frame 42.
  if (event.calledInFrame >= frame)
    return false;
  return event.form != EventForm::WithId || PlayerDataController::HasLogined();
}

void FirebaseManager::SendHeldEvents() {
  // Until the services are ready nothing is removed, so events logged during startup are kept in
  // order.
  if (!m_isInit)
    return;
  const int64_t frame = FrameNow();
  for (auto it = s_heldEvents.begin(); it != s_heldEvents.end();) {
    // An event that is not due keeps its place and the loop goes on, so later events can overtake
    // one that is waiting for a login.
    if (!IsDue(*it, frame)) {
      ++it;
      continue;
    }
    // Moved out first because erase destroys the element; erase then gives the next position, as
    // other iterators into the deque are no longer valid.
    const HeldEvent event = std::move(*it);
    it = s_heldEvents.erase(it);
    // In debug mode the event has already left the queue, so it is discarded and not sent later.
    if (!m_isDebug)
      Send(event);
  }
}

std::optional<std::string> FirebaseManager::GroupOf(Enums::ABTestingType type) const {
  // A type outside these two cases has no group and gives nullopt.
  switch (type) {
    case Enums::ABTestingType::Login:
      return m_loginMenuType;
    case Enums::ABTestingType::Tutorial:
      return m_tutorialType;
  }
  return std::nullopt;
}

// The group and the uid are read now, not at the call.
void FirebaseManager::Send(const HeldEvent& event) const {
  services::AnalyticsAgent* analytics = services::HostedServices::Current().analytics.get();
  // The event has already been taken off the queue, so without an analytics service it is dropped
  // and not tried again.
  if (analytics == nullptr)
    return;
  services::AnalyticsEvent sent{event.name, {}};
  // Indexes both lists by the number of names. This relies on the logging calls, which either pass
  // one pair or check that the counts match.
  for (size_t i = 0; i < event.parameterNames.size(); ++i)
    sent.parameters.push_back({event.parameterNames[i], event.values[i]});
  if (event.form == EventForm::AB) {
    if (event.abType != Enums::ABTestingType::Login &&
        event.abType != Enums::ABTestingType::Tutorial)
      return;
    // For group "B" the parameter "login_step" is sent as "login_step_B"; any other group, or
    // none, keeps the plain name. front() is valid because the A/B calls pass exactly one
    // parameter.
    if (GroupOf(event.abType) == std::optional<std::string>("B"))
      sent.parameters.front().name += "_B";
  } else if (event.form == EventForm::WithId) {
    const std::optional<std::string>& uid = PlayerDataController::FirebaseUID();
    // By now the player has logged in, so a missing id is not waited for: the event is dropped.
    if (!uid || uid->empty())
      return;
    // Added after the event's own parameters, under the name "FirebaseUID".
    sent.parameters.push_back({kUidParameter, *uid});
  }
  analytics->LogEvent(std::move(sent));
}

}  // namespace game
