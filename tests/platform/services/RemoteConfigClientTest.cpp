#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Clock.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/services/RemoteConfigClient.h"
#include "platform/services/ServiceWorker.h"
#include "tests/platform/services/support/ServicesDevServer.h"

// Remote configuration against the fixture's emulator. These tests change the emulator's values
// and add fault rules for its route, so they run one at a time (a resource lock in CMake).
namespace services {
namespace {

using testing::RunUntil;
using testing::ServicesDevServer;

class RemoteConfigClientTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const auto& id : faultIds) {
      try {
        server.AdminSend("DELETE", "/admin/faults/" + id.dump(), nlohmann::json::object());
      } catch (const std::exception&) {
        // a counted rule goes by itself once used up
      }
    }
    server.AdminSend("PUT", "/admin/remote-config",
                     {{"min_version", "0.0"},
                      {"login_menu_type", "A"},
                      {"tutorial_type", "A"},
                      {"enable_local_message_notification", "true"}});
  }

  void Fault(nlohmann::json rule) {
    rule["route"] = "/remote-config/v1/values";
    const nlohmann::json added = server.AdminSend("POST", "/admin/faults", rule);
    for (const auto& id : added["ids"])
      faultIds.push_back(id);
  }

  // Fetches and waits until the task ends; its end state.
  FetchTaskState FetchAndWait(RemoteConfig& config, int64_t cacheSeconds = 0) {
    auto task = config.Fetch(cacheSeconds);
    EXPECT_TRUE(RunUntil(queue, [&] { return task->State() != FetchTaskState::Running; }));
    return task->State();
  }

  ServicesDevServer server;
  std::vector<nlohmann::json> faultIds;
  engine::MainThreadQueue queue;
  engine::SystemClock clock;
  std::shared_ptr<ServiceWorker> worker = std::make_shared<ServiceWorker>();
};

TEST_F(RemoteConfigClientTest, FetchedValuesAreReadOnlyAfterActivation) {
  server.AdminSend("PUT", "/admin/remote-config",
                   {{"min_version", "1.25"},
                    {"login_menu_type", "B"},
                    {"tutorial_type", ""},
                    {"enable_local_message_notification", false}});
  RemoteConfigClient config(server.Settings(), queue, worker, clock);
  EXPECT_EQ(config.LastStatus(), LastFetchStatus::NoFetchYet);
  ASSERT_EQ(FetchAndWait(config), FetchTaskState::Completed);
  EXPECT_EQ(config.LastStatus(), LastFetchStatus::Success);
  EXPECT_FALSE(config.GetString("login_menu_type"));

  std::optional<bool> changed;
  config.Activate([&](Outcome<bool> outcome) { changed = outcome.Value(); });
  ASSERT_TRUE(RunUntil(queue, [&] { return changed.has_value(); }));
  EXPECT_TRUE(*changed);
  EXPECT_EQ(config.GetDouble("min_version"), 1.25);
  EXPECT_EQ(config.GetString("min_version"), "1.25");
  EXPECT_EQ(config.GetString("login_menu_type"), "B");
  EXPECT_EQ(config.GetString("tutorial_type"), "");
  EXPECT_EQ(config.GetBool("enable_local_message_notification"), false);
  EXPECT_FALSE(config.GetDouble("login_menu_type"));
  EXPECT_FALSE(config.GetString("no_such_key"));

  // A cache expiration answers from the last fetch without asking.
  Fault({{"status", 500}, {"count", 1}});
  EXPECT_EQ(FetchAndWait(config, 3600), FetchTaskState::Completed);
  EXPECT_EQ(FetchAndWait(config, 0), FetchTaskState::Faulted);
}

TEST_F(RemoteConfigClientTest, EachFailureEndsWithItsStatusAndReason) {
  struct Case {
    const char* what;
    nlohmann::json rule;
    FetchTaskState state;
    LastFetchStatus status;
    FetchFailureReason reason;
  };
  const std::vector<Case> cases = {
      {"throttled",
       {{"status", 429}, {"count", 1}},
       FetchTaskState::Faulted,
       LastFetchStatus::Failure,
       FetchFailureReason::Throttled},
      {"invalid",
       {{"status", 400}, {"count", 1}},
       FetchTaskState::Faulted,
       LastFetchStatus::Failure,
       FetchFailureReason::Invalid},
      {"server error",
       {{"status", 503}, {"count", 1}},
       FetchTaskState::Faulted,
       LastFetchStatus::Failure,
       FetchFailureReason::Error},
      {"unreadable",
       {{"body", "truncated"}, {"count", 1}},
       FetchTaskState::Faulted,
       LastFetchStatus::Failure,
       FetchFailureReason::Error},
      {"fine again", nullptr, FetchTaskState::Completed, LastFetchStatus::Success,
       FetchFailureReason::None},
  };
  RemoteConfigClient config(server.Settings(), queue, worker, clock);
  for (const Case& c : cases) {
    if (!c.rule.is_null())
      Fault(c.rule);
    EXPECT_EQ(FetchAndWait(config), c.state) << c.what;
    EXPECT_EQ(config.LastStatus(), c.status) << c.what;
    EXPECT_EQ(config.LastFailureReason(), c.reason) << c.what;
  }

  ServiceSettings unreachable = server.Settings();
  unreachable.remoteConfigUrl = "https://127.0.0.1:1/remote-config/v1/values";
  RemoteConfigClient offline(unreachable, queue, worker, clock);
  EXPECT_EQ(FetchAndWait(offline), FetchTaskState::Faulted);
  EXPECT_EQ(offline.LastFailureReason(), FetchFailureReason::Error);
}

TEST_F(RemoteConfigClientTest, ASlowFetchKeepsRunningAndASecondOneEndsPending) {
  Fault({{"delayMs", 1500}, {"count", 1}});
  RemoteConfigClient config(server.Settings(), queue, worker, clock);
  auto slow = config.Fetch(0);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  queue.Drain();
  EXPECT_EQ(slow->State(), FetchTaskState::Running);
  EXPECT_EQ(FetchAndWait(config), FetchTaskState::Completed);
  EXPECT_EQ(config.LastStatus(), LastFetchStatus::Pending);
  ASSERT_TRUE(RunUntil(queue, [&] { return slow->State() != FetchTaskState::Running; }));
  EXPECT_EQ(slow->State(), FetchTaskState::Completed);
  EXPECT_EQ(config.LastStatus(), LastFetchStatus::Success);
}

}  // namespace
}  // namespace services
