/*
 * Covers the manager that starts the services, stores remote settings, sends analytics events and
 * obtains identity tokens. Most tests script the fakes or fill the key-value store first, start
 * the manager, then step frames, since answers and events arrive only as frames pass. Events go
 * through a static queue that exists apart from the manager object: they wait for the services
 * and, when they carry a player id, for the player record. Sign-in continues into a token request,
 * and the token is later renewed in the play scene by the age the device clock gives it. Scripted
 * failures and holds must be set before the call they are meant for.
 */
#include "src/startup/FirebaseManager.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/LogCapture.h"
#include "platform/storage/KeyValueStore.h"
#include "src/network/NetworkModule.h"
#include "src/network/schemas/PlayerSchema.h"
#include "src/startup/DevEnvUI.h"
#include "src/startup/FlurryManager.h"
#include "tests/startup/EventCatalogue.h"
#include "tests/startup/ServicesFixture.h"

namespace {

using game::DevEnvUI;
using game::Enums;
using game::FirebaseManager;
using game::PlayerDataController;
using services::FakeIdentity;
using services::FakeRemoteConfig;
using startuptest::AnalyticsEvent;
using startuptest::Funnel;

// Adds shortcuts for the two kinds of stored state that the tests vary, the player record and the
// remote settings.
class FirebaseManagerTest : public startuptest::ServicesFixture {
 protected:
  // The id becomes the FirebaseUID of events sent with an id. An empty uid still counts as an
  // imported record, which one test depends on.
  void ImportPlayer(const std::string& uid) {
    game::PlayerSchema player;
    player._id = uid;
    PlayerDataController::SetLoginRetrievePlayerData(player);
  }
  // Writes the four values an earlier start would have stored, so that the next start applies them
  // without a fetch. The tutorial group is fixed at "A"; a test that needs "B" must set it
  // afterwards.
  void StoreRemoteConfig(const std::string& loginGroup) {
    PlayerDataController::SetTutorialType("A");
    PlayerDataController::SetLoginMenuType(loginGroup);
    PlayerDataController::SetMinimumVersion("1.2.0");
    PlayerDataController::SetEnableLocalNotification(false);
  }
  // Counts requests as they are made, so failed and held ones are included. A failed token request
  // and its retry make two.
  int Count(FakeIdentity::Call call) {
    int count = 0;
    for (FakeIdentity::Call made : Identity().Calls())
      count += made == call;
    return count;
  }
};

// --- The object ------------------------------------------------------------------------------

TEST_F(FirebaseManagerTest, ReadsTheBuildFlagsFromTheSettings) {
  for (const bool on : {true, false}) {
    settings::Settings values;
    values.SetBool("developer.isDevelopEnv", on);
    // The two flags get opposite values in both rounds, so reading one in place of the other would
    // fail.
    values.SetBool("developer.isDebug", !on);
    // Set before the component is added, because the flags are read right after that, with no call
    // to Init().
    settings::Settings::SetCurrent(values);
    auto& object = init->CreateGameObject("FirebaseManager");
    auto& manager = object.AddComponent<FirebaseManager>();
    EXPECT_EQ(manager.IsDevelopEnv(), on);
    EXPECT_EQ(manager.IsDebug(), !on);
    // The first instance wins, so this one has to be gone before the next round adds its own.
    engine::Destroy(object);
    runtime.StepFrames(1);
  }
  settings::Settings::SetCurrent(settings::Settings());
  auto& unset = AddFirebaseManager();
  EXPECT_FALSE(unset.IsDevelopEnv()) << "an absent setting is a release build";
  EXPECT_FALSE(unset.IsDebug());
}

TEST_F(FirebaseManagerTest, TheFirstInstanceWinsAndIsClearedWhenDestroyed) {
  auto& first = AddFirebaseManager();
  auto& secondObject = init->CreateGameObject("FirebaseManager (copy)");
  secondObject.AddComponent<FirebaseManager>();

  // No frame has been stepped yet: the copy gives itself up while it is being added.
  EXPECT_FALSE(secondObject.IsAlive());
  EXPECT_EQ(FirebaseManager::Instance(), &first);
  runtime.StepFrames(1);
  EXPECT_EQ(FirebaseManager::Instance(), &first) << "the copy's destruction leaves it alone";

  engine::Destroy(first.GetGameObject());
  // Cleared by Destroy() itself and not by the following frame, so nobody can fetch a manager that
  // is about to go.
  EXPECT_EQ(FirebaseManager::Instance(), nullptr);
  runtime.StepFrames(1);
  EXPECT_EQ(FirebaseManager::Instance(), nullptr);
}

// The opposite rule to FirebaseManager: a later panel replaces the earlier one, and destroying the
// replaced panel must not clear the pointer.
TEST_F(FirebaseManagerTest, TheLatestChooserPanelIsTheInstance) {
  auto& first = init->CreateGameObject("DevEnvUI").AddComponent<DevEnvUI>();
  auto& second = init->CreateGameObject("DevEnvUI").AddComponent<DevEnvUI>();
  EXPECT_EQ(DevEnvUI::Instance(), &second);
  engine::Destroy(first.GetGameObject());
  runtime.StepFrames(1);
  EXPECT_EQ(DevEnvUI::Instance(), &second) << "only the named panel clears it";
  EXPECT_FALSE(second.IsOpen());
  second.OpenUI();
  EXPECT_TRUE(second.IsOpen());
}

// --- Start of the services -------------------------------------------------------------------

TEST_F(FirebaseManagerTest, AFirstStartFetchesAndStoresTheFourValues) {
  // Each value differs from the default that the failed-fetch tests expect, except the tutorial
  // type, which is empty to exercise the replacement by "A".
  RemoteConfig().SetRemoteValues({{"min_version", "1.10.2"},
                                  {"login_menu_type", "B"},
                                  {"tutorial_type", ""},
                                  {"enable_local_message_notification", "false"}});
  FirebaseManager& manager = StartedFirebaseManager();

  EXPECT_TRUE(manager.IsInit());
  EXPECT_EQ(RemoteConfig().FetchCount(), 1);
  // An expiration of zero tells Remote Config not to accept cached values, so this fetch asks for
  // fresh ones.
  EXPECT_EQ(RemoteConfig().CacheExpirations(), std::vector<int64_t>{0});
  EXPECT_EQ(manager.RemoteVersion(), "1.10.2");
  EXPECT_EQ(manager.LoginMenuType(), "B");
  EXPECT_EQ(manager.TutorialType(), "A") << "an empty group is stored as A";
  EXPECT_FALSE(manager.RemoteLocalMessageEnable());
  // The manager's getters above show the values of this run; these show that they were also
  // stored, which is what spares later starts the fetch.
  EXPECT_EQ(PlayerDataController::MinimumVersion(), "1.10.2");
  EXPECT_EQ(PlayerDataController::LoginMenuType(), "B");
  EXPECT_EQ(PlayerDataController::TutorialType(), "A");
  EXPECT_FALSE(PlayerDataController::EnableLocalNotification());
  // The first two went out before the group was known; the outcome after it.
  EXPECT_EQ(Analytics().Events(),
            (std::vector<AnalyticsEvent>{{"quillmere_first_open", {}},
                                         Funnel("01_Firebase_01_Init_Completed"),
                                         Funnel("01_Firebase_02_[a]_Fetch_Completed", true)}));
}

// One way a fetch can end without usable values, and the funnel step that must report it.
struct FetchCase {
  const char* name;
  FakeRemoteConfig::FetchOutcome outcome;
  const char* step;
};

class FetchOutcomeTest : public FirebaseManagerTest,
                         public ::testing::WithParamInterface<FetchCase> {};

TEST_P(FetchOutcomeTest, StoresTheDefaultsAndLaterStartsDoNotFetch) {
  // Differs from the defaults on purpose: the "A" and "1.0.0" expected below then prove that
  // nothing was taken from the service.
  RemoteConfig().SetRemoteValues({{"login_menu_type", "B"}, {"min_version", "9.0"}});
  RemoteConfig().ScriptFetch(GetParam().outcome);
  {
    FirebaseManager& manager = StartedFirebaseManager();
    EXPECT_EQ(FunnelSteps(),
              (std::vector<std::string>{"01_Firebase_01_Init_Completed", GetParam().step}));
    EXPECT_EQ(manager.LoginMenuType(), "A");
    EXPECT_EQ(manager.TutorialType(), "A");
    EXPECT_EQ(manager.RemoteVersion(), "1.0.0") << "the app's own version";
    EXPECT_TRUE(manager.RemoteLocalMessageEnable());
    // Nothing fetched is activated unless the fetch succeeded.
    EXPECT_EQ(RemoteConfig().ActivateCount(), 0);
    // The first manager must be gone before the second start, as a second instance would destroy
    // itself.
    engine::Destroy(manager.GetGameObject());
    runtime.StepFrames(1);
  }
  // A late answer changes nothing of this run or the next.
  RemoteConfig().FinishRunningFetches();
  // Cleared after the late answer, so that the steps below belong to the second start alone.
  Analytics().Clear();
  FirebaseManager& later = StartedFirebaseManager();
  // Still the one fetch of the first start: the defaults were stored like fetched values, so the
  // second start reports step [b] and doesn't ask again.
  EXPECT_EQ(RemoteConfig().FetchCount(), 1);
  EXPECT_EQ(FunnelSteps(), (std::vector<std::string>{"01_Firebase_01_Init_Completed",
                                                     "01_Firebase_02_[b]_Set_Default_Value"}));
  EXPECT_EQ(later.LoginMenuType(), "A");
  EXPECT_EQ(later.RemoteVersion(), "1.0.0");
}

// Six outcomes map to four steps: an invalid result is reported as an error, and a cancelled fetch
// as a timeout.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, FetchOutcomeTest,
    ::testing::Values(FetchCase{"Error", FakeRemoteConfig::FetchOutcome::Error,
                                "01_Firebase_02_[c]_Fetch_Error"},
                      FetchCase{"Throttled", FakeRemoteConfig::FetchOutcome::Throttled,
                                "01_Firebase_02_[d]_Fetch_Throttled"},
                      FetchCase{"InvalidIsAnError", FakeRemoteConfig::FetchOutcome::Invalid,
                                "01_Firebase_02_[c]_Fetch_Error"},
                      FetchCase{"Pending", FakeRemoteConfig::FetchOutcome::Pending,
                                "01_Firebase_02_[f]_Fetch_Pending"},
                      FetchCase{"Cancelled", FakeRemoteConfig::FetchOutcome::Cancelled,
                                "01_Firebase_02_[e]_Fetch_Timeout"},
                      FetchCase{"TimeOut", FakeRemoteConfig::FetchOutcome::TimeOut,
                                "01_Firebase_02_[e]_Fetch_Timeout"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FirebaseManagerTest, TheFetchGetsThirtyWaitsOfGameTime) {
  RemoteConfig().ScriptFetch(FakeRemoteConfig::FetchOutcome::TimeOut);
  FirebaseManager& manager = AddFirebaseManager();
  manager.Init();
  runtime.StepFrames(2);
  // Just short of the limit; the 200 that follow bring the total to 3150 and past it. Both bounds
  // are needed to show that the wait is neither cut short nor endless.
  runtime.Step(2950);
  EXPECT_FALSE(manager.IsFetchData()) << "still within the 30 waits";
  runtime.Step(200);
  EXPECT_TRUE(manager.IsFetchData());
}

TEST_F(FirebaseManagerTest, StoredValuesAreAppliedInTheFrameOfTheCheck) {
  // Group "B" makes the expected steps use the B form of the parameter, which Funnel() builds when
  // its second argument is true.
  StoreRemoteConfig("B");
  FirebaseManager& manager = AddFirebaseManager();
  manager.Init();
  runtime.StepFrames(1);  // the dependency check answers
  EXPECT_TRUE(manager.IsFetchData());
  // With all four values stored, the service isn't asked at all.
  EXPECT_EQ(RemoteConfig().FetchCount(), 0);
  EXPECT_EQ(manager.RemoteVersion(), "1.2.0");
  EXPECT_FALSE(manager.RemoteLocalMessageEnable());
  runtime.StepFrames(2);
  // Held until the next update, by when the group is known.
  EXPECT_EQ(Analytics().Events(),
            (std::vector<AnalyticsEvent>{{"quillmere_first_open", {}},
                                         Funnel("01_Firebase_01_Init_Completed", true),
                                         Funnel("01_Firebase_02_[b]_Set_Default_Value", true)}));
}

TEST_F(FirebaseManagerTest, AnyMissingMarkerKeyAsksTheServiceAgain) {
  for (const char* missing : {"Tutorial_Type", "Minimum_Version", "Enable_Local_Notification"}) {
    // Each round starts from an empty state and a store of its own, or values from the round
    // before would fill the gap being tested.
    PlayerDataController::ResetForTests();
    storage::KeyValueStore store = storage::KeyValueStore::InMemory();
    PlayerDataController::UseStore(&store);
    StoreRemoteConfig("A");
    // Removes one of the four values just stored. The remaining three must not be enough to skip
    // the fetch.
    store.DeleteKey(missing);
    // The fetch counter runs on through the rounds, so each compares with its own starting value.
    const int before = RemoteConfig().FetchCount();
    FirebaseManager& manager = StartedFirebaseManager();
    EXPECT_EQ(RemoteConfig().FetchCount(), before + 1) << missing;
    engine::Destroy(manager.GetGameObject());
    runtime.StepFrames(1);
    // The store lives only for this round, so it has to be detached before it goes out of scope.
    PlayerDataController::UseStore(nullptr);
  }
}

TEST_F(FirebaseManagerTest, AFailedDependencyCheckStartsNothing) {
  // Scripted before Init(), which is what starts the dependency check.
  Identity().SetDependencyStatus(services::DependencyStatus::MissingConfiguration);
  engine::LogCapture log;
  FirebaseManager& manager = AddFirebaseManager();
  FirebaseManager::LogEvent("held");
  manager.Init();
  runtime.StepFrames(10);
  EXPECT_FALSE(manager.IsInit());
  EXPECT_FALSE(manager.IsFetchData());
  EXPECT_TRUE(
      log.Contains(engine::LogLevel::Error,
                   "Could not resolve all Firebase dependencies: UnavailableMissingConfiguration"));
  EXPECT_TRUE(Analytics().Events().empty());
  // The event stays in the queue instead of being dropped, since the services might still have
  // become ready.
  EXPECT_EQ(FirebaseManager::HeldEventCount(), 1u) << "held, never sent";
  EXPECT_EQ(ShortLinks().HandlerCount(), 0u);
  engine::Destroy(manager.GetGameObject());
  runtime.StepFrames(1);
  // Destroying a manager that never registered a link handler must leave the count at zero as
  // well.
  EXPECT_EQ(ShortLinks().HandlerCount(), 0u);
}

TEST_F(FirebaseManagerTest, IncomingLinksReachTheInvitationsUntilTheManagerGoes) {
  services::LaunchRequest::Current().SetExtra(services::LaunchRequest::kDynamicLinkData,
                                              "https://links.example/x");
  services::LaunchRequest::Current().SetExtra(services::LaunchRequest::kReferralBundle, "r");
  // An unrelated extra, to show that the start removes the two link extras by name and doesn't
  // empty the whole request.
  services::LaunchRequest::Current().SetExtra("other", "kept");
  FirebaseManager& manager = StartedFirebaseManager();
  // One handler from the start until the manager is destroyed; if it stayed registered after that,
  // a link could reach an object that no longer exists.
  EXPECT_EQ(ShortLinks().HandlerCount(), 1u);
  EXPECT_FALSE(
      services::LaunchRequest::Current().HasExtra(services::LaunchRequest::kDynamicLinkData));
  EXPECT_FALSE(
      services::LaunchRequest::Current().HasExtra(services::LaunchRequest::kReferralBundle));
  EXPECT_TRUE(services::LaunchRequest::Current().HasExtra("other"));
  engine::Destroy(manager.GetGameObject());
  runtime.StepFrames(1);
  EXPECT_EQ(ShortLinks().HandlerCount(), 0u);
}

// --- Analytics -------------------------------------------------------------------------------

TEST_F(FirebaseManagerTest, EveryCatalogueEventGoesOutWithItsExactNameAndParameters) {
  StoreRemoteConfig("B");
  // StoreRemoteConfig() has just set the tutorial group to "A", so this must come after it. The
  // catalogue expects "B" for both groups.
  PlayerDataController::SetTutorialType("B");
  ImportPlayer("uid-7");
  StartedFirebaseManager();
  Analytics().Clear();
  for (const startuptest::CatalogueCase& c : startuptest::CatalogueCases("uid-7")) {
    Analytics().Clear();
    c.call();
    // Gives the queue its update; the calls only put the event in line.
    runtime.StepFrames(2);
    // ASSERT, because the next line reads element 0 and must not run on an empty list. Exactly one
    // also rules out double sending.
    ASSERT_EQ(Analytics().Events().size(), 1u) << c.name;
    EXPECT_EQ(Analytics().Events()[0], c.expected) << c.name;
  }
}

TEST_F(FirebaseManagerTest, MalformedCallsSendNothing) {
  // With a uid present, the call with an id below can be dropped only for its uneven lists, not
  // for a missing player.
  ImportPlayer("uid-1");
  StartedFirebaseManager();
  Analytics().Clear();
  using Names = std::vector<std::string>;
  FirebaseManager::LogEvent("e", Names{"a", "b"}, Names{"1", "2", "3"});
  FirebaseManager::LogEvent("e", Names{}, Names{});
  // The explicit int64_t vector selects the integer overload, so its length check is covered too:
  // one name, no values.
  FirebaseManager::LogEvent("e", Names{"a"}, std::vector<int64_t>{});
  FirebaseManager::LogEventWithID("e", Names{"a", "b"}, Names{"1"});
  // Stands in for a test type other than Login and Tutorial; without a group to look up, the event
  // is dropped.
  FirebaseManager::LogABEvent("e", "p", "v", static_cast<Enums::ABTestingType>(7));
  runtime.StepFrames(3);
  EXPECT_TRUE(Analytics().Events().empty());
  // Malformed calls are discarded for good, so they don't stay behind in the queue either.
  EXPECT_EQ(FirebaseManager::HeldEventCount(), 0u);
}

TEST_F(FirebaseManagerTest, AGroupOtherThanCapitalBKeepsThePlainName) {
  // The group is compared exactly: lower-case "b" is not "B", so the parameter keeps the name
  // "login_step" without a suffix.
  StoreRemoteConfig("b");
  StartedFirebaseManager();
  Analytics().Clear();
  FirebaseManager::LogABEvent("open_game", "login_step", "x", Enums::ABTestingType::Login);
  runtime.StepFrames(2);
  EXPECT_EQ(Analytics().Events(), std::vector<AnalyticsEvent>{Funnel("x")});
}

TEST_F(FirebaseManagerTest, HeldEventsGoOutInCallOrderOnceTheServicesAreReady) {
  using Names = std::vector<std::string>;
  // Logged before any manager exists; the queue is static and takes the events anyway.
  FirebaseManager::LogEvent("first");
  FirebaseManager::LogEventWithID("with_id", "CityLevel", "1");  // also waits for the record
  FirebaseManager::LogEvent("second", "p", "v");
  FirebaseManager::LogEvent("third", Names{"a", "b"}, Names{"1", "2"});
  FirebaseManager& manager = AddFirebaseManager();
  // Adding the manager isn't enough. The queue moves only once Init() has brought the services up.
  runtime.StepFrames(5);
  EXPECT_TRUE(Analytics().Events().empty()) << "held until the services are ready";
  manager.Init();
  runtime.StepFrames(3);
  std::vector<std::string> names;
  for (const AnalyticsEvent& event : Analytics().Events())
    names.push_back(event.name);
  // "with_id" was logged second but still lacks a player record. It is passed over without
  // blocking the events behind it, and the manager's own start events follow the held ones.
  EXPECT_EQ(names, (Names{"first", "second", "third", "quillmere_first_open", "open_game"}));

  Analytics().Clear();
  ImportPlayer("uid-3");
  runtime.StepFrames(2);
  const AnalyticsEvent withId{"with_id", {{"CityLevel", "1"}, {"FirebaseUID", "uid-3"}}};
  // Counts the one event instead of comparing the whole list, because steps of the start may be
  // sent in the same frames. One means that it was sent, and not twice.
  EXPECT_EQ(std::count(Analytics().Events().begin(), Analytics().Events().end(), withId), 1);
}

TEST_F(FirebaseManagerTest, AWithIdEventIsDroppedWhileTheUidIsEmpty) {
  // The record is there but its id is empty. A missing record makes an event wait, while an empty
  // id drops it, as waiting longer would not help.
  ImportPlayer("");
  StartedFirebaseManager();
  Analytics().Clear();
  FirebaseManager::LogEventWithID("spins", "RemainEnergy", "3");
  runtime.StepFrames(3);
  EXPECT_TRUE(Analytics().Events().empty());
  EXPECT_EQ(FirebaseManager::HeldEventCount(), 0u);
}

TEST_F(FirebaseManagerTest, ADebugBuildSendsNothingButStillWaitsForTheServices) {
  settings::Settings values;
  values.SetBool("developer.isDebug", true);
  settings::Settings::SetCurrent(values);
  FirebaseManager& manager = AddFirebaseManager();
  FirebaseManager::LogEvent("click_buy");
  runtime.StepFrames(3);
  // The debug flag doesn't empty the queue early: the event waits like in any other build.
  EXPECT_EQ(FirebaseManager::HeldEventCount(), 1u);
  manager.Init();
  EXPECT_TRUE(runtime.RunUntil([&] { return manager.IsFetchData(); }));
  runtime.StepFrames(3);
  // Once the services are ready the queue is emptied without sending, so held events don't pile up
  // during a debug session.
  EXPECT_EQ(FirebaseManager::HeldEventCount(), 0u);
  EXPECT_TRUE(Analytics().Events().empty());
}

TEST_F(FirebaseManagerTest, TheCrashAgentIsStartedWithItsKeyAndNothingElse) {
  settings::Settings values;
  // Has to be in the settings before Init(), which reads the key.
  values.SetString(game::FlurryManager::kApiKeySetting, "ABCDEFGHIJ0123456789");
  settings::Settings::SetCurrent(values);
  auto& flurry = init->CreateGameObject("FlurryManager").AddComponent<game::FlurryManager>();
  flurry.Init();
  EXPECT_TRUE(CrashAgent().IsStarted());
  EXPECT_EQ(CrashAgent().StartOptions().apiKey, "ABCDEFGHIJ0123456789");
  EXPECT_TRUE(CrashAgent().StartOptions().crashReporting);
  EXPECT_EQ(CrashAgent().StartOptions().logLevel, services::CrashAgentOptions::LogLevel::Verbose);
  StartedFirebaseManager();
  FirebaseManager::LogEvent("click_buy");
  runtime.StepFrames(2);
  // Game events go to analytics alone; the crash agent gets no copy of them.
  EXPECT_TRUE(CrashAgent().Events().empty());
}

// --- Sign-in and the token -------------------------------------------------------------------

TEST_F(FirebaseManagerTest, ANewGuestSendsItsStepBeforeTheTokenRequest) {
  FirebaseManager& manager = StartedFirebaseManager();
  // Fixes the creation time the identity service gives to the new account, which is checked at the
  // end.
  Identity().SetNowMs(1700000000000);
  // Lets the sign-in succeed and only the token request after it fail, which separates the two
  // stages.
  Identity().Script().FailNext(FakeIdentity::Call::GetIdToken, {"NETWORK_ERROR", "offline"});
  Analytics().Clear();
  manager.AnonymouslyLogin();
  runtime.StepFrames(4);
  // The step has gone out although no token arrived, so it can't depend on the token.
  EXPECT_EQ(FunnelSteps(), std::vector<std::string>{"07_[Guest]_01_[a]_New_And_Logged_In"});
  EXPECT_FALSE(manager.IsAnonymousLoginReady()) << "the token failed";
  EXPECT_TRUE(MessageBoxShown());
  PressMessageBox();  // asks again
  EXPECT_TRUE(runtime.RunUntil([&] { return manager.IsAnonymousLoginReady(); }));
  // The retry repeats only the token request. A second anonymous sign-in would create another
  // guest account.
  EXPECT_EQ(Count(FakeIdentity::Call::SignInAnonymously), 1);
  EXPECT_EQ(Count(FakeIdentity::Call::GetIdToken), 2);
  EXPECT_EQ(manager.TokenID(), Identity().IssuedTokens().back());
  EXPECT_EQ(PlayerDataController::AccountCreateTime(), 1700000000000);
}

TEST_F(FirebaseManagerTest, AnAccountKeptFromBeforeIsReusedAfterItsToken) {
  FirebaseManager& manager = StartedFirebaseManager();
  services::IdentityAccount kept;
  kept.uid = "kept-uid";
  kept.createdAtMs = 1600000000000;
  // Even an account that came from the social provider is reused; the guest login doesn't insist
  // on an anonymous one.
  kept.providers = {services::providers::kSocial};
  Identity().SetSignedIn(kept);
  // Keeps the token request open, so that the time between login and token can be looked at.
  Identity().Script().HoldNext(FakeIdentity::Call::GetIdToken);
  Analytics().Clear();
  manager.AnonymouslyLogin();
  runtime.StepFrames(3);
  EXPECT_TRUE(FunnelSteps().empty()) << "sent only once the token is there";
  Identity().Script().ReleaseHeld();
  EXPECT_TRUE(runtime.RunUntil([&] { return manager.IsAnonymousLoginReady(); }));
  runtime.StepFrames(2);
  EXPECT_EQ(FunnelSteps(), std::vector<std::string>{"07_[Guest]_01_[b]_Logged_In"});
  // An account that is still signed in is enough, so no new guest is created.
  EXPECT_EQ(Count(FakeIdentity::Call::SignInAnonymously), 0);
  EXPECT_EQ(PlayerDataController::AccountCreateTime(), 1600000000000);
}

TEST_F(FirebaseManagerTest, AFailedOrCancelledGuestSignInGivesTheButtonsBack) {
  FirebaseManager& manager = StartedFirebaseManager();
  int cancels = 0;
  manager.LoginCancelAction = [&] { ++cancels; };
  // A cancel and a failure both run LoginCancelAction, which brings the buttons back, but only the
  // failure shows a message.
  Identity().Script().CancelNext(FakeIdentity::Call::SignInAnonymously);
  manager.AnonymouslyLogin();
  runtime.StepFrames(3);
  EXPECT_EQ(cancels, 1);
  EXPECT_FALSE(MessageBoxShown()) << "a cancel shows nothing";
  Identity().Script().FailNext(FakeIdentity::Call::SignInAnonymously, {"NETWORK_ERROR", "x"});
  manager.AnonymouslyLogin();
  runtime.StepFrames(3);
  EXPECT_EQ(cancels, 2);
  EXPECT_TRUE(MessageBoxShown());
  EXPECT_FALSE(manager.IsAnonymousLoginReady());
  // Neither attempt may leave a half-made account behind.
  EXPECT_TRUE(Identity().Accounts().empty());
}

TEST_F(FirebaseManagerTest, ACancelledTokenRequestIsRetriedLikeAFailedOne) {
  FirebaseManager& manager = StartedFirebaseManager();
  Identity().Script().CancelNext(FakeIdentity::Call::GetIdToken);
  manager.AnonymouslyLogin();
  // A cancelled token request must show the message box too. Were it treated like a cancelled
  // sign-in, the login would stop here without a way to go on.
  runtime.StepFrames(4);
  EXPECT_TRUE(MessageBoxShown());
  PressMessageBox();
  EXPECT_TRUE(runtime.RunUntil([&] { return manager.IsAnonymousLoginReady(); }));
}

TEST_F(FirebaseManagerTest, EMailSignUpAndSignInAnswerOnceWithTheirTexts) {
  FirebaseManager& manager = StartedFirebaseManager();
  int cancels = 0;
  manager.LoginCancelAction = [&] { ++cancels; };
  // Collects each callback, so the size checks show that a request is answered once and not
  // repeatedly.
  std::vector<std::pair<std::string, bool>> answers;
  auto record = [&](const std::string& message, bool success) {
    answers.emplace_back(message, success);
  };
  manager.SignUpWithEmail(record, "dev@example.com", "secret-pass");
  runtime.StepFrames(3);
  ASSERT_EQ(answers.size(), 1u);
  // A copy, because later sign-ins change the current account while the creation time is still
  // needed at the end.
  const services::IdentityAccount created = *Identity().CurrentAccount();
  EXPECT_EQ(answers[0], std::make_pair("User Created successfully: " + created.displayName + " (" +
                                           created.uid + ")",
                                       true));
  EXPECT_FALSE(manager.IsAnonymousLoginReady());
  EXPECT_FALSE(manager.TokenID().has_value()) << "a sign-up asks for no token";

  manager.SignInWithEmail(record, "dev@example.com", "wrong-pass");
  runtime.StepFrames(3);
  ASSERT_EQ(answers.size(), 2u);
  // Only the fixed beginning is compared; the rest is the error text of the service.
  EXPECT_EQ(answers[1].first.rfind(
                "[Firebase Email Sign in] Sign In With email Async encountered an error: ", 0),
            0u);
  EXPECT_FALSE(answers[1].second);
  // The successful sign-up didn't run the cancel action, so this one belongs to the wrong
  // password.
  EXPECT_EQ(cancels, 1);

  // Both requests are started before a frame is stepped. Cancels are scripted per kind of call, so
  // each request meets its own, and the answers arrive in the order of the requests.
  Identity().Script().CancelNext(FakeIdentity::Call::CreateUserWithEmail);
  manager.SignUpWithEmail(record, "b@example.com", "secret-pass");
  Identity().Script().CancelNext(FakeIdentity::Call::SignInWithEmail);
  manager.SignInWithEmail(record, "dev@example.com", "secret-pass");
  runtime.StepFrames(3);
  ASSERT_EQ(answers.size(), 4u);
  EXPECT_EQ(answers[2], std::make_pair(std::string("[Firebase Email Sign Up]  Create user With "
                                                   "email Async was canceled."),
                                       false));
  EXPECT_EQ(answers[3], std::make_pair(std::string("[Firebase Email Sign in]  Sign In With email "
                                                   "Async was canceled."),
                                       false));
  // One from the wrong password and one from each of the two cancelled requests.
  EXPECT_EQ(cancels, 3);

  manager.SignInWithEmail(record, "dev@example.com", "secret-pass");
  EXPECT_TRUE(runtime.RunUntil([&] { return answers.size() == 5; }));
  // A successful sign-in answers with an empty text, unlike the sign-up, which names the account.
  EXPECT_EQ(answers[4], std::make_pair(std::string(), true));
  EXPECT_TRUE(manager.IsAnonymousLoginReady());
  EXPECT_TRUE(manager.isGetToken());
  EXPECT_EQ(PlayerDataController::AccountCreateTime(), created.createdAtMs);
}

// A token age and whether the manager must fetch a new token at that age.
struct RefreshCase {
  const char* name;
  int64_t ageMs;  // device clock moved by this much after the token arrived
  bool refreshed;
};

class TokenRefreshTest : public FirebaseManagerTest,
                         public ::testing::WithParamInterface<RefreshCase> {};

TEST_P(TokenRefreshTest, RefreshesByTheDeviceClockOnlyInThePlayScene) {
  FirebaseManager& manager = StartedFirebaseManager();
  manager.AnonymouslyLogin();
  ASSERT_TRUE(runtime.RunUntil([&] { return manager.IsAnonymousLoginReady(); }));
  const std::string first = *manager.TokenID();
  // Ages are measured from the arrival time the manager itself recorded, so the case is exact
  // however long the login took.
  const int64_t arrived = *manager.lastGetTokenTime();
  auto& clock = runtime.GetClock();
  clock.SetUtcNowMs(arrived + GetParam().ageMs);
  runtime.StepFrames(3);
  EXPECT_EQ(Count(FakeIdentity::Call::GetIdToken), 1) << "no refresh outside the play scene";

  // Held so that the refresh stays open while the overlay and the single request are checked. When
  // no refresh is due, nothing uses the hold.
  Identity().Script().HoldNext(FakeIdentity::Call::GetIdToken);
  game::UIController& controller = AddPlayScene();
  runtime.StepFrames(3);
  // One request belongs to the login, so a refresh makes two.
  EXPECT_EQ(Count(FakeIdentity::Call::GetIdToken), GetParam().refreshed ? 2 : 1);
  if (!GetParam().refreshed)
    return;
  EXPECT_EQ(controller.TaskCount(), 1) << "behind the loading overlay";
  EXPECT_FALSE(manager.isGetToken());
  runtime.StepFrames(5);
  // The old token is still overdue during these frames; without a guard, each of them would start
  // another request.
  EXPECT_EQ(Count(FakeIdentity::Call::GetIdToken), 2) << "one refresh at a time";
  Identity().Script().ReleaseHeld();
  runtime.Step(1000);
  EXPECT_TRUE(manager.isGetToken());
  EXPECT_NE(*manager.TokenID(), first);
  EXPECT_EQ(controller.TaskCount(), 0);
  // The arrival time was renewed along with the token. Had it kept the old value, the age would
  // still be 1800 seconds and a third request would follow.
  EXPECT_EQ(Count(FakeIdentity::Call::GetIdToken), 2) << "the new token is fresh";
}

// The limit is inclusive: 1,800,000 ms refreshes and 1,799,000 ms doesn't. At -60,000 ms the clock
// stands a minute before the token's arrival, so its age can't be trusted and a refresh is made.
INSTANTIATE_TEST_SUITE_P(Ages, TokenRefreshTest,
                         ::testing::Values(RefreshCase{"Exactly1800s", 1800000, true},
                                           RefreshCase{"Only1799s", 1799000, false},
                                           RefreshCase{"ClockSetBack", -60000, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FirebaseManagerTest, AFailedRefreshKeepsTheOverlayUntilATokenArrives) {
  FirebaseManager& manager = StartedFirebaseManager();
  manager.AnonymouslyLogin();
  ASSERT_TRUE(runtime.RunUntil([&] { return manager.IsAnonymousLoginReady(); }));
  game::UIController& controller = AddPlayScene();
  // Scripted after the login has its token, so the failure hits the refresh and not the first
  // request.
  Identity().Script().FailNext(FakeIdentity::Call::GetIdToken, {"NETWORK_ERROR", "offline"});
  // Exactly the inclusive limit of 1800 seconds, so the refresh starts with the next frames.
  runtime.GetClock().SetUtcNowMs(*manager.lastGetTokenTime() + 1800000);
  runtime.Step(500);
  EXPECT_TRUE(MessageBoxShown());
  // The overlay's task stays counted while the message is shown, so the game can't be used with an
  // outdated token.
  EXPECT_EQ(controller.TaskCount(), 1);
  PressMessageBox();
  EXPECT_TRUE(manager.isGetToken());
  runtime.Step(1000);
  EXPECT_EQ(controller.TaskCount(), 0);
}

TEST_F(FirebaseManagerTest, RequestsCarryTheCurrentToken) {
  FirebaseManager& manager = StartedFirebaseManager();
  // Before a login the token is an empty string, not an absent value.
  EXPECT_EQ(game::GameCore::Network()->TokenID(), "");
  manager.AnonymouslyLogin();
  ASSERT_TRUE(runtime.RunUntil([&] { return manager.IsAnonymousLoginReady(); }));
  EXPECT_EQ(game::GameCore::Network()->TokenID(), *manager.TokenID());
  EXPECT_EQ(Push().IdToken(), *manager.TokenID()) << "push delivery gets the fresh token";
}

// Tokens and passwords reach neither the log nor the key-value store file.
TEST_F(FirebaseManagerTest, NoSecretIsLoggedOrStored) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("qm-secrets-" + std::to_string(::getpid()));
  // Clears what an earlier run with the same process id may have left, which would otherwise be
  // searched as well.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  {
    storage::KeyValueStore store = storage::KeyValueStore::Open(dir / "preferences.db");
    PlayerDataController::UseStore(&store);
    // In place before the manager starts, so the whole run from start to login is captured.
    engine::LogCapture log;
    FirebaseManager& manager = StartedFirebaseManager();
    bool done = false;
    manager.SignUpWithEmail([&](const std::string&, bool) { done = true; }, "s@example.com",
                            "hunter2-password");
    ASSERT_TRUE(runtime.RunUntil([&] { return done; }));
    done = false;
    manager.SignInWithEmail([&](const std::string&, bool) { done = true; }, "s@example.com",
                            "hunter2-password");
    ASSERT_TRUE(runtime.RunUntil([&] { return done; }));
    // An account is already signed in by email, so this reuses it and goes through the guest
    // path's token request as well.
    manager.AnonymouslyLogin();
    ASSERT_TRUE(runtime.RunUntil([&] { return manager.IsAnonymousLoginReady(); }));
    std::vector<std::string> secrets = Identity().IssuedTokens();
    secrets.push_back("hunter2-password");
    // The password and at least one issued token. Without this check, the loops below could pass
    // with no token to look for.
    ASSERT_GE(secrets.size(), 2u);
    for (const auto& line : log.Lines()) {
      for (const std::string& secret : secrets)
        EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
    }
    // Writes the store to disk first; otherwise the files read below might not yet hold what was
    // set.
    store.Save();
    PlayerDataController::UseStore(nullptr);
    // Goes through the whole directory and not just preferences.db, so that files the store keeps
    // beside it are searched too.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      std::ifstream file(entry.path(), std::ios::binary);
      // The extra brackets around the first iterator keep the line from being parsed as a function
      // declaration.
      const std::string bytes((std::istreambuf_iterator<char>(file)),
                              std::istreambuf_iterator<char>());
      for (const std::string& secret : secrets)
        EXPECT_EQ(bytes.find(secret), std::string::npos) << entry.path();
    }
  }
  // Runs after the inner block has closed the store, so the directory isn't removed from under it.
  std::filesystem::remove_all(dir);
}

}  // namespace
