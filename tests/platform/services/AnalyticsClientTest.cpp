/*
 * Sends events through the analytics and crash agents to a local collector and reads them back to
 * check order, completeness, retries and storage on disk. Unsent events are kept in a queue file
 * found by directory and agent name, so a new client given the same two picks up what an earlier
 * one left. The tests wait until the collector or the file shows the expected state and then
 * compare the exact events, because sending goes on after LogEvent returns.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Clock.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/ServiceWorker.h"
#include "tests/platform/services/support/ServicesDevServer.h"

// Both analytics agents against the fixture's collector. Each test names its events with a
// prefix of its own and reads back only those.
namespace services {
namespace {

using testing::RunUntil;
using testing::ServicesDevServer;
using testing::TempDataDir;

class AnalyticsClientTest : public ::testing::Test {
 protected:
  AnalyticsClientTest() {
    settings.analyticsBatchDelayMs = 20;
    settings.analyticsRetryDelayMs = 50;
  }

  std::string Name(int index) const { return prefix + std::to_string(index); }

  // The collector's events of this test, in arrival order.
  nlohmann::json Received(const std::string& agent) const {
    nlohmann::json mine = nlohmann::json::array();
    const nlohmann::json all = server.AdminGet("/admin/analytics/events?agent=" + agent);
    for (const auto& event : all["events"]) {
      if (event["name"].get<std::string>().starts_with(prefix) || event["name"] == "agent_start")
        mine.push_back(event);
    }
    return mine;
  }

  // Waits for at least count events, so a repeated event would pass here; the callers check the
  // exact number afterwards.
  bool WaitForCount(const std::string& agent, size_t count) {
    // RunUntil takes a queue, but the analytics clients are given none, so nothing is posted to
    // this one.
    engine::MainThreadQueue unused;
    return RunUntil(
        unused, [&] { return Received(agent).size() >= count; }, 30000);
  }

  // Declaration order matters: settings is initialised from server, which has to be built first.
  ServicesDevServer server;
  ServiceSettings settings = server.Settings();
  TempDataDir dir;
  engine::SystemClock clock;
  std::shared_ptr<ServiceWorker> worker = std::make_shared<ServiceWorker>();
  const std::string prefix = "test_" + std::to_string(::getpid()) + "_" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_";
};

TEST_F(AnalyticsClientTest, EventsArriveOnceInCallOrderWithTheirParameters) {
  // Two full batches and 17 more events need at least three requests, so order is checked across
  // batch borders.
  constexpr int kEvents = 2 * AnalyticsClient::kMaxBatch + 17;  // several batches
  {
    AnalyticsClient analytics("analytics", settings, dir.Path(), worker, clock);
    for (int i = 0; i < kEvents; ++i) {
      // Widening i to int64_t before multiplying avoids int overflow: at i = 3 the product is
      // 3000000000, already too large for a signed 32-bit value.
      analytics.LogEvent(AnalyticsEvent{Name(i),
                                        {{"CityLevel", std::to_string(i)},
                                         {"Count", int64_t{i} * 1000000000},
                                         {"FirebaseUID", std::string("uid-1")}}});
    }
    ASSERT_TRUE(WaitForCount("analytics", kEvents));
    // The collector holds the last batch before the client has read its answer; a client
    // gone in between rightly keeps that batch on disk, so wait for the answer first.
    engine::MainThreadQueue unused;
    EXPECT_TRUE(RunUntil(
        unused,
        [&] {
          return !std::filesystem::exists(AnalyticsClient::QueueFile(dir.Path(), "analytics"));
        },
        30000));
  }
  const nlohmann::json received = Received("analytics");
  ASSERT_EQ(received.size(), static_cast<size_t>(kEvents));
  for (int i = 0; i < kEvents; ++i) {
    const auto& event = received[static_cast<size_t>(i)];
    ASSERT_EQ(event["name"], Name(i));
    // Parameters come back as an array of name and value objects. Count has to stay a number; the
    // same digits as text would not compare equal.
    const nlohmann::json expected = {{{"name", "CityLevel"}, {"value", std::to_string(i)}},
                                     {{"name", "Count"}, {"value", int64_t{i} * 1000000000}},
                                     {{"name", "FirebaseUID"}, {"value", "uid-1"}}};
    EXPECT_EQ(event["params"], expected) << i;
  }
  EXPECT_FALSE(std::filesystem::exists(AnalyticsClient::QueueFile(dir.Path(), "analytics")));
}

TEST_F(AnalyticsClientTest, EventsWaitOnDiskWhileTheCollectorIsOutOfReach) {
  ServiceSettings unreachable = settings;
  unreachable.analyticsBaseUrl = "https://127.0.0.1:1/analytics/v1";
  {
    AnalyticsClient offline("analytics", unreachable, dir.Path(), worker, clock);
    for (int i = 0; i < 5; ++i)
      offline.LogEvent(AnalyticsEvent{Name(i), {{"step", std::to_string(i)}}});
    engine::MainThreadQueue unused;
    ASSERT_TRUE(RunUntil(unused, [&] {
      // The file's existence is tested first because file_size throws for a missing file. A
      // non-empty file does not prove that it holds five events; the count of eight further down
      // does.
      auto text = std::filesystem::exists(AnalyticsClient::QueueFile(dir.Path(), "analytics"));
      return text &&
             std::filesystem::file_size(AnalyticsClient::QueueFile(dir.Path(), "analytics")) > 0;
    }));
  }
  // The next run, with the collector back: the kept events go first, then the new ones.
  AnalyticsClient online("analytics", settings, dir.Path(), worker, clock);
  for (int i = 5; i < 8; ++i)
    online.LogEvent(AnalyticsEvent{Name(i), {}});
  ASSERT_TRUE(WaitForCount("analytics", 8));
  const nlohmann::json received = Received("analytics");
  ASSERT_EQ(received.size(), 8u);
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(received[static_cast<size_t>(i)]["name"], Name(i));
  // Event 0 was logged by the offline client, so this shows that parameters survive on disk as
  // well as names.
  EXPECT_EQ(received[0]["params"][0]["value"], "0");
}

TEST_F(AnalyticsClientTest, FailedBatchesAreSentAgainWithoutRepeats) {
  // The fault is set before the client exists, so its first sends meet the 503 answers and have to
  // be repeated.
  const auto ids =
      server.AdminSend("POST", "/admin/faults",
                       {{"route", "/analytics/v1/batch"}, {"status", 503}, {"count", 3}})["ids"];
  AnalyticsClient analytics("analytics", settings, dir.Path(), worker, clock);
  for (int i = 0; i < 4; ++i)
    analytics.LogEvent(AnalyticsEvent{Name(i), {}});
  ASSERT_TRUE(WaitForCount("analytics", 4));
  const nlohmann::json received = Received("analytics");
  ASSERT_EQ(received.size(), 4u);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(received[static_cast<size_t>(i)]["name"], Name(i));
  // A fault with uses left would go on answering batches, so each one is removed.
  for (const auto& id : ids) {
    try {
      server.AdminSend("DELETE", "/admin/faults/" + id.dump(), nlohmann::json::object());
    } catch (const std::exception&) {
      // used up already
    }
  }
}

TEST_F(AnalyticsClientTest, CrashAgentHoldsEverythingUntilItStarts) {
  CrashReportClient agent(settings, dir.Path(), worker, clock);
  agent.LogEvent(AnalyticsEvent{Name(0), {}});
  EXPECT_FALSE(agent.IsStarted());
  engine::MainThreadQueue unused;
  // The condition never holds, so this waits out its time to give the agent a chance to write a
  // file; the result does not matter.
  RunUntil(
      unused, [] { return false; }, 200);
  EXPECT_FALSE(std::filesystem::exists(AnalyticsClient::QueueFile(dir.Path(), "crash")));

  agent.Start(
      CrashAgentOptions{"ABCDEFGHIJ0123456789", true, true, CrashAgentOptions::LogLevel::Verbose});
  EXPECT_TRUE(agent.IsStarted());
  ASSERT_TRUE(RunUntil(
      unused,
      [&] {
        const nlohmann::json events = Received("crash");
        // Searches for the two events side by side, as agent_start events from elsewhere may come
        // before them. Name(0) was logged before Start yet has to follow agent_start. Writing i +
        // 1 on the left avoids unsigned underflow while the list is empty.
        for (size_t i = 0; i + 1 < events.size(); ++i) {
          if (events[i]["name"] == "agent_start" && events[i + 1]["name"] == Name(0))
            return true;
        }
        return false;
      },
      30000));
}

}  // namespace
}  // namespace services
