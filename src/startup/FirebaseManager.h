#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/FirstInstance.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Task.h"
#include "platform/services/AnalyticsAgent.h"
#include "platform/services/IdentityService.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/ShortLinks.h"
#include "src/framework/Enums.h"

namespace game {

// The "Init" scene's handle on the hosted services: it starts them, signs the player in as
// a guest (or, in developer builds, with an e-mail account), keeps the ID token every server
// request carries and refreshes it in the play scene, applies the remote configuration and
// sends every analytics event of the game. Main thread only.
class FirebaseManager : public engine::Component {
 public:
  using EmailLoginResult = std::function<void(const std::string& message, bool success)>;

  // A token this old (device UTC clock) is refreshed while the play scene's UI exists.
  static constexpr int64_t kTokenRefreshMs = 1800 * 1000;
  // The remote-configuration fetch is looked at every 100 ms of game time, 30 times.
  static constexpr int32_t kFetchPollMs = 100;
  static constexpr int32_t kFetchLimitMs = 3000;

  // The one live instance (the first created wins), or nullptr.
  static FirebaseManager* Instance() { return s_instance.Get(); }

  // Called when a guest sign-in or an e-mail sign-up or sign-in is cancelled or fails.
  std::function<void()> LoginCancelAction;

  // Developer build (setting "developer.isDevelopEnv"): the server chooser opens first.
  bool IsDevelopEnv() const { return m_isDevelopEnv; }
  // Setting "developer.isDebug": no analytics event is sent.
  bool IsDebug() const { return m_isDebug; }
  bool IsInit() const { return m_isInit; }
  bool IsFetchData() const { return m_isFetchData; }
  // A current ID token is held and no token request is under way.
  bool isGetToken() const { return m_isGetToken; }
  bool IsAnonymousLoginReady() const { return m_isAnonymousLoginReady; }
  // The minimum app version as dotted text (compared part by part, never as a number).
  const std::string& RemoteVersion() const { return m_remoteVersion; }
  bool RemoteLocalMessageEnable() const { return m_remoteLocalMessageEnable; }
  // The current ID token; absent until the first one arrives. A secret: never log it.
  const std::optional<std::string>& TokenID() const { return m_tokenId; }
  const std::optional<std::string>& LoginMenuType() const { return m_loginMenuType; }
  const std::optional<std::string>& TutorialType() const { return m_tutorialType; }
  // Unix ms (device clock) of the last token arrival; absent before the first.
  std::optional<int64_t> lastGetTokenTime() const { return m_lastGetTokenTime; }

  // Starts the hosted services: the dependency check, then the link handler, the first
  // events and the remote configuration.
  void Init();
  // Guest sign-in, fire-and-forget; completion shows in IsAnonymousLoginReady.
  void AnonymouslyLogin();
  void SignUpWithEmail(EmailLoginResult result, const std::string& email,
                       const std::string& password);
  void SignInWithEmail(EmailLoginResult result, const std::string& email,
                       const std::string& password);
  // Asks the handle's account for a fresh ID token; callers wait for isGetToken.
  void GetToken(services::IdentityService& auth);
  // The same on the run's identity service.
  void GetToken();
  void Logout();

  // --- Analytics: fire-and-forget; held until the services are ready, then sent in call
  // order at the next update; nothing is sent in debug builds. -----------------------------
  static void LogEvent(const std::string& name);
  static void LogEvent(const std::string& name, const std::string& parameterName,
                       const std::string& value);
  static void LogEvent(const std::string& name, const std::string& parameterName, int32_t value);
  // Nothing unless both lists have the same, non-zero length.
  static void LogEvent(const std::string& name, const std::vector<std::string>& parameterNames,
                       const std::vector<std::string>& values);
  static void LogEvent(const std::string& name, const std::vector<std::string>& parameterNames,
                       const std::vector<int64_t>& values);
  // The parameter name gets "_B" when the type's test group is exactly "B" at send time.
  static void LogABEvent(const std::string& name, const std::string& parameterName,
                         const std::string& value, Enums::ABTestingType type);
  static void LogABEvent(const std::string& name, const std::string& parameterName, int32_t value,
                         Enums::ABTestingType type);
  // Also waits until the player's record was imported; ("FirebaseUID", uid) goes last and
  // nothing is sent while the uid is empty.
  static void LogEventWithID(const std::string& name, const std::string& parameterName,
                             const std::string& value);
  static void LogEventWithID(const std::string& name, const std::string& parameterName,
                             int32_t value);
  static void LogEventWithID(const std::string& name,
                             const std::vector<std::string>& parameterNames,
                             const std::vector<std::string>& values);
  static void LogEventWithID(const std::string& name,
                             const std::vector<std::string>& parameterNames,
                             const std::vector<int64_t>& values);

  // One analytics call as it was handed over: its name and its parameters in order (numbers
  // as decimal text), for the callers' tests.
  struct LoggedEvent {
    std::string name;
    std::vector<std::pair<std::string, std::string>> parameters;
    bool operator==(const LoggedEvent&) const = default;
  };
  static const std::vector<LoggedEvent>& RecordedEvents() { return s_recordedEvents; }
  static void ClearRecordedEvents() { s_recordedEvents.clear(); }
  // Tests only: forgets the recorded and the held events.
  static void ResetAnalyticsForTests();
  static size_t HeldEventCount() { return s_heldEvents.size(); }

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  enum class EventForm { Plain, AB, WithId };
  struct HeldEvent {
    EventForm form = EventForm::Plain;
    std::string name;
    std::vector<std::string> parameterNames;
    std::vector<services::AnalyticsValue> values;
    Enums::ABTestingType abType = Enums::ABTestingType::Login;
    int64_t calledInFrame = 0;
  };

  static void Hold(HeldEvent event);
  static void Record(const HeldEvent& event);
  // Sends (or drops) every held event whose wait is over, in call order.
  void SendHeldEvents();
  bool IsDue(const HeldEvent& event, int64_t frame) const;
  void Send(const HeldEvent& event) const;
  std::optional<std::string> GroupOf(Enums::ABTestingType type) const;

  services::IdentityService* Identity() const;
  void OnDependencyChecked(const services::Outcome<services::DependencyStatus>& outcome);
  void SubscribeIncomingLinks();
  void UseTokenForRequests();
  void OnAnonymousSignIn(const services::Outcome<services::IdentityAccount>& outcome);
  void OnEmailSignUp(const EmailLoginResult& result,
                     const services::Outcome<services::IdentityAccount>& outcome);
  void OnEmailSignIn(const EmailLoginResult& result,
                     const services::Outcome<services::IdentityAccount>& outcome);
  void CancelLogin();
  // Cancels the sign-in, then tells the e-mail dialog why.
  void FailEmailCall(const EmailLoginResult& result, const std::string& message);
  void OnToken(services::IdentityService& auth, const services::Outcome<std::string>& outcome);
  static void ShowConnectionError(std::function<void()> onButton);
  bool RefreshIsDue() const;
  void RefreshToken();

  // Waits for the token, then stores the account's creation time and marks the sign-in
  // ready; `step` is the funnel step sent once the token is there ("" for none).
  static engine::Task<void> FinishSignIn(engine::Ref<FirebaseManager> self, int64_t createdAtMs,
                                         std::string step, EmailLoginResult result);
  static engine::Task<void> RefreshBehindOverlay(engine::Ref<FirebaseManager> self);

  // Remote configuration.
  static engine::Task<void> FetchDataAsync(engine::Ref<FirebaseManager> self);
  static engine::Task<bool> FetchingTask(engine::Ref<FirebaseManager> self,
                                         std::shared_ptr<const services::FetchTask> fetch);
  void FetchComplete();
  void StoreFetchedValues();
  void SetDefalutRemoteConfig();
  static bool RemoteConfigIsStored();

  static engine::FirstInstance<FirebaseManager> s_instance;
  static std::vector<LoggedEvent> s_recordedEvents;
  static std::deque<HeldEvent> s_heldEvents;

  bool m_isDevelopEnv = false;
  bool m_isDebug = false;
  bool m_isInit = false;
  bool m_isFetchData = false;
  bool m_isGetToken = false;
  std::string m_remoteVersion;
  bool m_remoteLocalMessageEnable = false;
  std::optional<std::string> m_tokenId;
  std::optional<std::string> m_loginMenuType;
  std::optional<std::string> m_tutorialType;
  bool m_isAnonymousLoginReady = false;
  std::optional<int64_t> m_lastGetTokenTime;
  services::ShortLinks::HandlerId m_linkHandler = 0;
  // Kept so the handler is removed from the service it was added to.
  std::shared_ptr<services::ShortLinks> m_linkService;
};

}  // namespace game
