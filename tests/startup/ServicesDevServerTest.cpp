/*
 * Runs the game's FirebaseManager and FacebookController against a local devserver through the
 * real identity, remote configuration and social clients. The fixture puts these clients in place
 * of the doubles installed by ServicesFixture, and they share one ServiceWorker. Analytics stays
 * the recorder, which is what FunnelSteps reads, except in the collector test. A test chooses its
 * clients first, then starts the manager and signs in, letting RunPaced turn frames while replies
 * travel. Account identity follows the data directory: the same directory acts as the same device,
 * another one as a different device.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/LogCapture.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/IdentityClient.h"
#include "platform/services/RemoteConfigClient.h"
#include "platform/services/ServiceWorker.h"
#include "platform/services/SocialClient.h"
#include "src/network/schemas/PlayerSchema.h"
#include "src/startup/FacebookController.h"
#include "tests/platform/services/support/ServicesDevServer.h"
#include "tests/startup/EventCatalogue.h"
#include "tests/startup/ServicesFixture.h"

// The game's service objects on the real clients against the fixture's devserver over HTTPS.
// Each test makes its own accounts, social users and data directories.
namespace {

using game::FacebookController;
using game::FirebaseManager;
using game::PlayerDataController;
using services::testing::ServicesDevServer;
using services::testing::TempDataDir;

// Identity() and RemoteConfig() of the base class must not be called in these tests, nor Social()
// after UseRealSocial: they cast to the doubles, which are no longer there.
class ServicesDevServerTest : public startuptest::ServicesFixture {
 protected:
  ServicesDevServerTest() {
    // Short delays let a batch, or a retry after a failed one, happen well within a test's time
    // limit. They are set before the clients are made from these settings.
    settings.analyticsBatchDelayMs = 20;
    settings.analyticsRetryDelayMs = 50;
    UseRealIdentity(dir);
    Services().remoteConfig = std::make_shared<services::RemoteConfigClient>(
        settings, runtime.GetEngine().MainThread(), worker, runtime.GetClock());
  }

  ~ServicesDevServerTest() override {
    // The clients go before the worker they post through.
    services::HostedServices::Reset();
  }

  // A new process on the same data directory: a fresh client that reads what the last kept.
  void UseRealIdentity(const TempDataDir& data) {
    // Assigning the new client drops the service's hold on the previous one. Whether the next
    // sign-in finds an account depends only on the directory passed here.
    Services().identity = std::make_shared<services::IdentityClient>(
        settings, data.Path(), runtime.GetEngine().MainThread(), worker);
  }
  void UseRealSocial(const TempDataDir& data, const std::string& unattendedUser) {
    // The user is set on a copy, so the fixture's settings stay as they are for the other clients.
    // The login then yields this user, as the tests confirm by the stored FBID.
    services::ServiceSettings social = settings;
    social.socialUnattendedUser = unattendedUser;
    Services().social = std::make_shared<services::SocialClient>(
        social, data.Path(), runtime.GetEngine().MainThread(), worker);
  }

  // Frames paced to real time, so game-time waits do not outrun the loopback replies.
  bool RunPaced(const std::function<bool()>& done, int limitMs = 20000) {
    // The limit is counted in game time: each round adds 10 ms of it but sleeps only 5 ms. The
    // default of 20000 therefore means at most 2000 rounds, or about ten seconds of sleeping.
    for (int waited = 0; waited < limitMs; waited += 10) {
      if (done())
        return true;
      runtime.Frame(10);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  }

  // Adds a manager and waits until its configuration is ready. The services must be chosen before
  // this call. A time-out is reported with EXPECT, since a function that returns a value cannot
  // use ASSERT, so the test goes on after it.
  FirebaseManager& StartedOnServer() {
    FirebaseManager& manager = AddFirebaseManager();
    manager.Init();
    EXPECT_TRUE(RunPaced([&] { return manager.IsFetchData(); }));
    return manager;
  }

  // Returns the uid as the identity client knows it. Without a signed-in account the uid of a
  // default account is returned, so callers that depend on it check it first.
  std::string SignInGuest(FirebaseManager& manager) {
    manager.AnonymouslyLogin();
    EXPECT_TRUE(RunPaced([&] { return manager.IsAnonymousLoginReady(); }));
    EXPECT_TRUE(manager.TokenID().has_value());
    return Services().identity->CurrentAccount().value_or(services::IdentityAccount{}).uid;
  }

  FacebookController& AddFacebookController() {
    auto& controller =
        init->CreateGameObject("FacebookController").AddComponent<FacebookController>();
    // The cancel action is attached before Init, so no cancellation is missed by the counter.
    controller.LoginCancelAction = [this] { ++cancels; };
    controller.Init();
    return controller;
  }

  // The wait ends on success or on a cancellation, so a refused login returns at once and does not
  // use up the time limit; the second test tells the two apart. The counter is never set back, so
  // a cancellation earlier in the same test would end the wait immediately.
  bool SocialLogin(FacebookController& controller) {
    controller.Login();
    return RunPaced([&] { return controller.IsFacebookLoginReady() || cancels > 0; }) &&
           controller.IsFacebookLoginReady();
  }

  // The settings are read from the running server, so server has to be declared before them.
  ServicesDevServer server;
  services::ServiceSettings settings = server.Settings();
  TempDataDir dir;
  std::shared_ptr<services::ServiceWorker> worker = std::make_shared<services::ServiceWorker>();
  int cancels = 0;
};

// Both runs use the same data directory, so the second one must find the kept account. The funnel
// tells them apart: a new guest is logged under [a], a returning one under [b].
TEST_F(ServicesDevServerTest, ANewGuestAndTheSameGuestInTheNextRun) {
  std::string uid;
  {
    FirebaseManager& manager = StartedOnServer();
    uid = SignInGuest(manager);
    ASSERT_FALSE(uid.empty());
    EXPECT_EQ(server.UidOfIdToken(*manager.TokenID()), uid) << "the server accepts the token";
    runtime.StepFrames(2);
    const std::vector<std::string> steps = FunnelSteps();
    EXPECT_NE(std::find(steps.begin(), steps.end(), "07_[Guest]_01_[a]_New_And_Logged_In"),
              steps.end());
    // The first manager is destroyed and given a frame before another is added, as the second run
    // needs a manager of its own.
    engine::Destroy(manager.GetGameObject());
    runtime.StepFrames(1);
  }
  UseRealIdentity(dir);
  // Clearing the recorder makes sure that the [b] step found below was logged by the second run.
  Analytics().Clear();
  FirebaseManager& later = StartedOnServer();
  EXPECT_EQ(SignInGuest(later), uid) << "no new account";
  EXPECT_EQ(server.UidOfIdToken(*later.TokenID()), uid);
  runtime.StepFrames(2);
  const std::vector<std::string> steps = FunnelSteps();
  EXPECT_NE(std::find(steps.begin(), steps.end(), "07_[Guest]_01_[b]_Logged_In"), steps.end());
}

TEST_F(ServicesDevServerTest, EMailSignInWithAWrongPasswordFails) {
  FirebaseManager& manager = StartedOnServer();
  manager.LoginCancelAction = [this] { ++cancels; };
  // The process id keeps the address from clashing with an account made by another test process.
  const std::string email = "dev" + std::to_string(::getpid()) + "@example.com";
  std::vector<std::pair<std::string, bool>> answers;
  // Collects the answers in order, so each wait below can name the number of answers it expects.
  auto record = [&](const std::string& message, bool ok) { answers.emplace_back(message, ok); };
  manager.SignUpWithEmail(record, email, "right-password-1");
  ASSERT_TRUE(RunPaced([&] { return answers.size() == 1; }));
  EXPECT_TRUE(answers[0].second) << answers[0].first;
  manager.SignInWithEmail(record, email, "wrong-password-1");
  ASSERT_TRUE(RunPaced([&] { return answers.size() == 2; }));
  EXPECT_FALSE(answers[1].second);
  // Searching backwards from position 0 can match only at the start, so this is a test for how the
  // message begins; the server's own wording may follow.
  EXPECT_EQ(answers[1].first.rfind(
                "[Firebase Email Sign in] Sign In With email Async encountered an error: ", 0),
            0u);
  // The message handed to the caller must not repeat the password that was typed.
  EXPECT_EQ(answers[1].first.find("wrong-password-1"), std::string::npos);
  // Exactly one cancellation: the failed sign-in raised it, and the successful sign-up before it
  // did not.
  EXPECT_EQ(cancels, 1);
  // An e-mail sign-in reports through the same ready flag as a guest login: false after the
  // failure, true after the correct password.
  EXPECT_FALSE(manager.IsAnonymousLoginReady());
  manager.SignInWithEmail(record, email, "right-password-1");
  ASSERT_TRUE(RunPaced([&] { return answers.size() == 3; }));
  EXPECT_TRUE(answers[2].second);
  EXPECT_TRUE(manager.IsAnonymousLoginReady());
}

TEST_F(ServicesDevServerTest, ASocialSignInOnAFreshInstallation) {
  const std::string user = server.NewSocialUser("Marguerite");
  UseRealSocial(dir, user);
  StartedOnServer();
  FacebookController& controller = AddFacebookController();
  ASSERT_TRUE(SocialLogin(controller));
  // No guest was signed in beforehand, so there was nothing to link.
  EXPECT_FALSE(controller.ConnectFBwithGuest());
  EXPECT_EQ(PlayerDataController::FBID(), user);
  EXPECT_EQ(PlayerDataController::Name(), "Marguerite");
  EXPECT_EQ(PlayerDataController::SavedProfile(), "fb");
  runtime.StepFrames(2);
  const std::vector<std::string> steps = FunnelSteps();
  EXPECT_NE(std::find(steps.begin(), steps.end(), "07_[FB]_02_[a]_New_Account"), steps.end());
}

TEST_F(ServicesDevServerTest, AGuestLinkedToANewSocialAccountKeepsItsAccount) {
  // Capturing starts before the services are used, so lines logged during start-up and both
  // sign-ins are searched as well.
  engine::LogCapture log;
  const std::string user = server.NewSocialUser("Bartholomewsen");
  UseRealSocial(dir, user);
  FirebaseManager& manager = StartedOnServer();
  const std::string guest = SignInGuest(manager);
  FacebookController& controller = AddFacebookController();
  ASSERT_TRUE(SocialLogin(controller));
  EXPECT_TRUE(controller.ConnectFBwithGuest());
  // The uid is unchanged after linking, both in the client and in the token as the server reads
  // it.
  EXPECT_EQ(Services().identity->CurrentAccount()->uid, guest);
  EXPECT_EQ(server.UidOfIdToken(*manager.TokenID()), guest);
  // The social name has 14 letters, and the stored one ends after the twelfth.
  EXPECT_EQ(PlayerDataController::Name(), "Bartholomews") << "cut to 12";
  // Neither the ID token nor the social access token reaches the log.
  const std::vector<std::string> secrets = {*manager.TokenID(),
                                            Services().social->CurrentAccessToken()->token};
  for (const auto& line : log.Lines()) {
    for (const std::string& secret : secrets) {
      // An empty string is found at position 0 of any line, so an empty secret would make the
      // search below meaningless.
      ASSERT_FALSE(secret.empty());
      EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
    }
  }
}

TEST_F(ServicesDevServerTest, ASocialAccountInUseSignsInToItsOwner) {
  const std::string user = server.NewSocialUser("Owner");
  std::string owner;
  {
    // Another device signed in with that social account first.
    TempDataDir otherDevice;
    // A separate data directory acts as the other device, so its account is created without
    // touching the one in dir.
    UseRealIdentity(otherDevice);
    UseRealSocial(otherDevice, user);
    StartedOnServer();
    FacebookController& first = AddFacebookController();
    ASSERT_TRUE(SocialLogin(first));
    owner = Services().identity->CurrentAccount()->uid;
    // Both components of the first device are destroyed, and a frame runs, before this device gets
    // its own.
    engine::Destroy(first.GetGameObject());
    engine::Destroy(FirebaseManager::Instance()->GetGameObject());
    runtime.StepFrames(1);
  }
  UseRealIdentity(dir);
  UseRealSocial(dir, user);
  FirebaseManager& manager = StartedOnServer();
  const std::string guest = SignInGuest(manager);
  // The test proves something only if the guest and the owner are different accounts.
  ASSERT_NE(guest, owner);
  Analytics().Clear();
  FacebookController& controller = AddFacebookController();
  ASSERT_TRUE(SocialLogin(controller));
  // The guest was not linked; the attempt moved over to the account that already holds this social
  // user.
  EXPECT_FALSE(controller.ConnectFBwithGuest());
  EXPECT_EQ(Services().identity->CurrentAccount()->uid, owner);
  EXPECT_EQ(server.UidOfIdToken(*manager.TokenID()), owner);
  runtime.StepFrames(2);
  const std::vector<std::string> steps = FunnelSteps();
  EXPECT_NE(std::find(steps.begin(), steps.end(), "07_[FB]_02_[b]_Found_Existing_Account"),
            steps.end());
}

TEST_F(ServicesDevServerTest, AnotherLinkFailureKeepsTheGuest) {
  const std::string first = server.NewSocialUser("First");
  const std::string second = server.NewSocialUser("Second");
  UseRealSocial(dir, first);
  FirebaseManager& manager = StartedOnServer();
  const std::string guest = SignInGuest(manager);
  FacebookController& controller = AddFacebookController();
  ASSERT_TRUE(SocialLogin(controller));
  // The guest now has a social account; a second one cannot be linked as well.
  UseRealSocial(dir, second);
  // The wait looks only at the cancel counter, because a failure is what this second login has to
  // produce.
  controller.Login();
  ASSERT_TRUE(RunPaced([&] { return cancels > 0; }));
  // The result is ignored on purpose: this only gives the box up to 2000 ms of game time to
  // appear, and the next line judges it.
  RunPaced([&] { return MessageBoxShown(); }, 2000);
  EXPECT_TRUE(MessageBoxShown());
  EXPECT_EQ(Services().identity->CurrentAccount()->uid, guest);
  // The second attempt must also take back the ready state that the first login had reached.
  EXPECT_FALSE(controller.IsFacebookLoginReady());
}

TEST_F(ServicesDevServerTest, TheTokenIsRefreshedByTheDeviceClock) {
  FirebaseManager& manager = StartedOnServer();
  const std::string uid = SignInGuest(manager);
  // The token refresh runs from the play scene's UI controller, so that scene has to exist before
  // the clock is moved.
  AddPlayScene();
  // Half an hour forwards, then a full hour back from the refreshed time: a clock that jumps
  // backwards must lead to a new token as well.
  for (const int64_t shift : {int64_t{1800000}, int64_t{-3600000}}) {
    const int64_t asked = *manager.lastGetTokenTime();
    runtime.GetClock().SetUtcNowMs(asked + shift);
    ASSERT_TRUE(RunPaced([&] {
      // The token flag alone could still be set from the previous request, so the wait also needs
      // a changed request time.
      return manager.isGetToken() && manager.lastGetTokenTime() != asked;
    })) << shift;
    EXPECT_EQ(server.UidOfIdToken(*manager.TokenID()), uid) << shift;
  }
}

// Every event of the catalogue, as the collector received it, in call order.
TEST_F(ServicesDevServerTest, TheCollectorReceivesTheWholeCatalogue) {
  TempDataDir analyticsDir;
  // The real client replaces the recorder here, so Analytics() and FunnelSteps() must not be used
  // in the rest of this test.
  Services().analytics = std::make_shared<services::AnalyticsClient>(
      "analytics", settings, analyticsDir.Path(), worker, runtime.GetClock());
  // Known groups (the marker keys stored): the configuration is not fetched.
  PlayerDataController::SetLoginMenuType("B");
  PlayerDataController::SetTutorialType("B");
  PlayerDataController::SetMinimumVersion("1.0.0");
  PlayerDataController::SetEnableLocalNotification(true);
  const std::string uid = "uid-" + std::to_string(::getpid());
  game::PlayerSchema player;
  player._id = uid;
  PlayerDataController::SetLoginRetrievePlayerData(player);
  StartedOnServer();
  // The marker carries the process id, so events that other processes sent to the collector are
  // not mistaken for these.
  const std::string marker = "catalogue_marker_" + std::to_string(::getpid());
  // Logged after the start-up is over, so start-up events come before the marker and are left out
  // of the comparison.
  FirebaseManager::LogEvent(marker);
  const std::vector<startuptest::CatalogueCase> cases = startuptest::CatalogueCases(uid);
  for (const startuptest::CatalogueCase& c : cases)
    c.call();
  runtime.StepFrames(2);

  // This client's events are the ones whose id shares the marker's prefix.
  auto mine = [&] {
    // The marker's id is kept up to and including its last hyphen, so "abc-7" would give "abc-".
    // Later events count if their id begins with that text; the marker itself and everything ahead
    // of it are skipped. Until the marker has arrived the prefix is empty and the list stays
    // empty.
    std::vector<nlohmann::json> events;
    std::string prefix;
    const nlohmann::json all = server.AdminGet("/admin/analytics/events?agent=analytics");
    for (const auto& event : all["events"]) {
      const std::string id = event["id"].get<std::string>();
      if (event["name"] == marker)
        prefix = id.substr(0, id.rfind('-') + 1);
      else if (!prefix.empty() && id.rfind(prefix, 0) == 0)
        events.push_back(event);
    }
    return events;
  };
  const bool arrived = RunPaced([&] { return mine().size() >= cases.size(); }, 30000);
  ASSERT_TRUE(arrived);
  const std::vector<nlohmann::json> received = mine();
  // The wait accepts at least as many events as there are cases; this check then rejects any
  // surplus before the two lists are compared by index.
  ASSERT_EQ(received.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    services::AnalyticsEvent event{received[i]["name"].get<std::string>(), {}};
    for (const auto& parameter : received[i]["params"]) {
      // Strings stay strings and other values are read as 64-bit integers, so the rebuilt value
      // can be compared with the expected event directly.
      services::AnalyticsValue value;
      if (parameter["value"].is_string())
        value = parameter["value"].get<std::string>();
      else
        value = parameter["value"].get<int64_t>();
      event.parameters.push_back({parameter["name"].get<std::string>(), value});
    }
    EXPECT_EQ(event, cases[i].expected) << cases[i].name;
  }
}

}  // namespace

namespace {

// The first start stores the emulator's values; a later start uses them without asking.
TEST_F(ServicesDevServerTest, AFirstStartStoresTheServiceValues) {
  server.AdminSend("PUT", "/admin/remote-config",
                   {{"min_version", "1.10.3"},
                    {"login_menu_type", "A"},
                    {"tutorial_type", ""},
                    {"enable_local_message_notification", "false"}});
  {
    FirebaseManager& first = StartedOnServer();
    EXPECT_EQ(first.RemoteVersion(), "1.10.3");
    EXPECT_EQ(first.TutorialType(), "A");
    EXPECT_FALSE(first.RemoteLocalMessageEnable());
    // The first manager is removed before the stored values are checked, so they are read from the
    // profile and not from a live manager.
    engine::Destroy(first.GetGameObject());
    runtime.StepFrames(1);
  }
  EXPECT_EQ(PlayerDataController::MinimumVersion(), "1.10.3");
  EXPECT_FALSE(PlayerDataController::EnableLocalNotification());
  // The server now offers a different minimum version, so reading 1.10.3 again can only come from
  // the stored value.
  server.AdminSend("PUT", "/admin/remote-config",
                   {{"min_version", "0.0"},
                    {"login_menu_type", "A"},
                    {"tutorial_type", "A"},
                    {"enable_local_message_notification", "true"}});
  Analytics().Clear();
  FirebaseManager& later = StartedOnServer();
  EXPECT_EQ(later.RemoteVersion(), "1.10.3") << "not asked again";
  runtime.StepFrames(2);
  const std::vector<std::string> steps = FunnelSteps();
  EXPECT_NE(std::find(steps.begin(), steps.end(), "01_Firebase_02_[b]_Set_Default_Value"),
            steps.end());
}

}  // namespace
