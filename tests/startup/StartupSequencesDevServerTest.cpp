/*
 * Takes one guest through loading and sign-in twice and checks what the devserver and the local
 * store hold afterwards. NewStart builds the clients and modules of a run, LoadAndSignInAsGuest
 * drives its state machines, and EndStart takes it down before the next begins. Asynchronous work
 * advances inside RunPaced, which runs frames and pumps the wire until a condition holds. The data
 * directory, the store and the remote config client belong to the fixture and carry over between
 * the runs; a marker event lets CollectedFunnel tell the runs apart.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/services/AnalyticsClient.h"
#include "platform/services/IdentityClient.h"
#include "platform/services/RemoteConfigClient.h"
#include "platform/services/ServiceWorker.h"
#include "platform/storage/KeyValueStore.h"
#include "src/framework/EventModule.h"
#include "src/framework/FiniteStateMachine.h"
#include "src/framework/GameTime.h"
#include "src/network/GameDataModule.h"
#include "src/network/NetworkModule.h"
#include "src/startup/InitTask.h"
#include "src/startup/SignInSequence.h"
#include "tests/network/gamedata/RecordingGameDataHost.h"
#include "tests/network/support/DevServerConnection.h"
#include "tests/network/support/RecordingTransport.h"
#include "tests/platform/services/support/ServicesDevServer.h"
#include "tests/startup/ServicesFixture.h"

// The first loading step and the sign-in sequence on the game's own service objects and
// the real clients, against the fixture's devserver: a guest's first start and the same
// guest's next start, with the funnel as the analytics collector received it.
namespace {

using game::FirebaseManager;
using game::PlayerDataController;
using services::testing::TempDataDir;

class StartupSequencesDevServerTest : public startuptest::ServicesFixture {
 protected:
  // The analytics delays must be shortened before a client is built from settings. The remote
  // config client is made once here and serves both starts, unlike the identity and analytics
  // clients, which NewStart replaces.
  StartupSequencesDevServerTest() {
    settings.analyticsBatchDelayMs = 20;
    settings.analyticsRetryDelayMs = 50;
    PlayerDataController::UseStore(&store);
    Services().remoteConfig = std::make_shared<services::RemoteConfigClient>(
        settings, runtime.GetEngine().MainThread(), worker, runtime.GetClock());
  }
  // Runs before the members are destroyed, so the controller lets go of the store while it still
  // exists and no later test reaches a dead object.
  ~StartupSequencesDevServerTest() override {
    services::HostedServices::Reset();
    PlayerDataController::UseStore(nullptr);
  }

  // One process start on the kept data directory and store: new clients, a new service
  // object, new game modules on a recording wire.
  struct Start {
    std::shared_ptr<testing_net::RecordingTransport> wire =
        std::make_shared<testing_net::RecordingTransport>();
    game::GameTime gameTime;
    game::EventModule events;
    std::unique_ptr<game::NetworkModule> network;
    std::unique_ptr<game::GameDataModule> gameData;
    FirebaseManager* manager = nullptr;
    std::string marker;
    TempDataDir analyticsDir;
  };

  // The new clients go into Services() before the manager is added, and the marker is logged
  // before loading begins. Identity gets the fixture's dir, so the account survives into the next
  // start; analytics gets a directory of this Start's own.
  std::unique_ptr<Start> NewStart(int number) {
    auto start = std::make_unique<Start>();
    Services().identity = std::make_shared<services::IdentityClient>(
        settings, dir.Path(), runtime.GetEngine().MainThread(), worker);
    Services().analytics = std::make_shared<services::AnalyticsClient>(
        "analytics", settings, start->analyticsDir.Path(), worker, runtime.GetClock());
    start->manager = &AddFirebaseManager();
    start->manager->LoginCancelAction = [this] { ++cancels; };
    start->marker = "startup_marker_" + std::to_string(::getpid()) + "_" + std::to_string(number);
    FirebaseManager::LogEvent(start->marker);  // sent first: it names this client's events
    game::NetworkModule::Options options;
    options.transport = start->wire;
    options.time = &start->gameTime;
    // All four entries name the same devserver, so whichever one the module uses, Routes can cut
    // off the same base URL.
    for (int i = 0; i < 4; ++i)
      options.servers.push_back({"", server.Connection().BaseUrl(), server.Connection().Pin()});
    start->network = std::make_unique<game::NetworkModule>(std::move(options));
    FirebaseManager* manager = start->manager;
    // The token is looked up at call time because sign-in comes later; while there is none, the
    // provider returns an empty string.
    start->network->SetTokenProvider([manager] { return manager->TokenID().value_or(""); });
    start->gameData = std::make_unique<game::GameDataModule>(game::GameDataModule::Options{
        start->network.get(), &start->events, &start->gameTime, host});
    return start;
  }

  // Leaves the caller's pointer null. The frame after Destroy runs while the network and data
  // modules still exist, and remoteConfig stays in place for the next start.
  void EndStart(std::unique_ptr<Start>& start) {
    engine::Destroy(start->manager->GetGameObject());
    runtime.StepFrames(1);
    start.reset();
    Services().identity.reset();
    Services().analytics.reset();
  }

  // Frames paced to real time, so game-time waits do not outrun the loopback replies.
  bool RunPaced(Start& start, const std::function<bool()>& done, int limitMs = 30000) {
    // waited counts 10 per pass rather than measured time, so the default of 30000 allows 3000
    // passes. done is checked before the first frame and again after the last pass, so it must
    // bear repeated calls.
    for (int waited = 0; waited < limitMs; waited += 10) {
      if (done())
        return true;
      start.wire->Wait(5);
      runtime.Frame(10);
      start.wire->Pump();
    }
    return done();
  }

  // The first loading step, then the guest button's part: the sign-in machine and the
  // guest sign-in beside it. True when the attempt enters the game.
  bool LoadAndSignInAsGuest(Start& start) {
    game::FiniteStateMachine loading;
    loading.EnqueueState(std::make_shared<game::InitTask>());
    auto load = loading.StartFSM();
    EXPECT_TRUE(RunPaced(start, [&] { return load.IsDone(); }));
    game::SignInSequence::Options options;
    options.modules = {start.network.get(), start.gameData.get(), &start.events, nullptr, nullptr};
    options.onCancelled = [this] { ++cancels; };
    game::SignInSequence sequence(options);
    auto run = sequence.StartLoginSequence(sequence.CreateLoginSequence(false));
    start.manager->AnonymouslyLogin();
    EXPECT_TRUE(RunPaced(start, [&] { return run.IsDone(); }));
    // A timeout above is a non-fatal failure, so IsDone is tested again and Result is not read
    // from an unfinished run.
    return run.IsDone() && run.Result();
  }

  // This client's funnel as the collector received it: the events after its marker.
  std::vector<std::string> CollectedFunnel(Start& start, size_t expected) {
    std::vector<std::string> steps;
    // RunPaced calls this once per pass, so steps is rebuilt from the whole list and nothing is
    // counted twice. The marker must precede the client's other events there, as nothing is taken
    // while prefix is empty.
    const auto collect = [&] {
      steps.clear();
      std::string prefix;
      const nlohmann::json all = server.AdminGet("/admin/analytics/events?agent=analytics");
      for (const auto& event : all["events"]) {
        const std::string id = event["id"].get<std::string>();
        // The id up to and including its last dash identifies the client: a marker with id a1-0
        // gives the prefix a1-, so an open_game event with id a1-5 is taken and b2-5 is skipped.
        if (event["name"] == start.marker)
          prefix = id.substr(0, id.rfind('-') + 1);
        else if (!prefix.empty() && id.rfind(prefix, 0) == 0 && event["name"] == "open_game")
          steps.push_back(event["params"][0]["value"].get<std::string>());
      }
      return steps.size() >= expected;
    };
    EXPECT_TRUE(RunPaced(start, collect));
    return steps;
  }

  std::vector<std::string> Routes(const Start& start) const {
    std::vector<std::string> routes;
    for (const auto& request : start.wire->Requests())
      routes.push_back(request.url.substr(server.Connection().BaseUrl().size()));
    return routes;
  }

  services::testing::ServicesDevServer server;
  services::ServiceSettings settings = server.Settings();
  TempDataDir dir;
  std::shared_ptr<services::ServiceWorker> worker = std::make_shared<services::ServiceWorker>();
  storage::KeyValueStore store = storage::KeyValueStore::InMemory();
  std::shared_ptr<game::testing_gamedata::RecordingGameDataHost> host =
      std::make_shared<game::testing_gamedata::RecordingGameDataHost>();
  int cancels = 0;
};

TEST_F(StartupSequencesDevServerTest, AGuestsFirstStartAndNextStart) {
  auto first = NewStart(1);
  ASSERT_TRUE(LoadAndSignInAsGuest(*first));
  EXPECT_EQ(cancels, 0);
  const std::string uid =
      Services().identity->CurrentAccount().value_or(services::IdentityAccount{}).uid;
  ASSERT_FALSE(uid.empty());
  // The two fallbacks differ, so a missing header and a missing token cannot compare as equal.
  EXPECT_EQ(first->wire->Requests().at(0).headers.Find("id-token").value_or(""),
            first->manager->TokenID().value_or("-"))
      << "the guest's own token";
  std::vector<std::string> funnel = CollectedFunnel(*first, 7);
  // The record and the batch are read side by side: their steps come in either order.
  ASSERT_EQ(funnel.size(), 7u);
  if (funnel[5] == "10_Get_Report_Completed")
    std::swap(funnel[5], funnel[6]);
  EXPECT_EQ(funnel, (std::vector<std::string>{
                        "01_Firebase_01_Init_Completed", "01_Firebase_02_[a]_Fetch_Completed",
                        "01_Init_Completed", "07_[Guest]_01_[a]_New_And_Logged_In",
                        "08_Login_Task_Completed", "09_[a]_Setting_Up_Tutorial",
                        "10_Get_Report_Completed"}));
  EXPECT_EQ(store.GetString("FirstEnter"), "True");
  EXPECT_EQ(Routes(*first).at(1), "/api/v1/player");

  bool created = false;
  // Creates the player record on the server, which is why the second funnel has
  // Retrieved_PlayerData where the first has Setting_Up_Tutorial.
  first->network->RequestCreateNewPlayerData(
      [&](std::optional<game::PlayerSchema> player, game::NetworkErrorMessage) {
        created = player.has_value();
      });
  ASSERT_TRUE(RunPaced(*first, [&] { return created; }));
  EndStart(first);

  // The next start: the same account, the stored configuration, the server's record.
  auto second = NewStart(2);
  // Holding back one batch reply for this guest by 300 ms lets the record step come first, so the
  // second funnel is compared without a swap.
  server.Connection().AddFault(
      {{"route", "/api/v1/batch"}, {"uid", uid}, {"count", 1}, {"delayMs", 300}});
  ASSERT_TRUE(LoadAndSignInAsGuest(*second));
  EXPECT_EQ(Services().identity->CurrentAccount().value_or(services::IdentityAccount{}).uid, uid)
      << "no new account";
  EXPECT_EQ(CollectedFunnel(*second, 7),
            (std::vector<std::string>{"01_Firebase_01_Init_Completed",
                                      "01_Firebase_02_[b]_Set_Default_Value", "01_Init_Completed",
                                      "07_[Guest]_01_[b]_Logged_In", "08_Login_Task_Completed",
                                      "09_[b]_Retrieved_PlayerData", "10_Get_Report_Completed"}));
  EXPECT_EQ(PlayerDataController::FirebaseUID().value_or(""), uid);
  // The fallback of -1 keeps an unset key from passing as a stored value.
  EXPECT_EQ(store.GetInt("Tutorial", -1), 4);
  EndStart(second);
}

}  // namespace
