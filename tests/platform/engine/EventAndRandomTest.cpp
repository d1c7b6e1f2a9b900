/*
 * Tests four small engine services: events, log lines, the queue that carries work to the main
 * thread, and random ranges. The event test changes the listener list while it is being walked;
 * the queue test posts from several threads and runs the work on one.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/LogCapture.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/Random.h"

namespace {

TEST(EventTest, InvokeWalksASnapshotAndSurvivesAThrowingListener) {
  engine::Event<int> event;
  std::vector<std::string> calls;
  // Captured by reference, because the first listener needs an id that exists only after the
  // second is added.
  engine::Event<int>::Id second = 0;
  event.Add([&](int v) {
    calls.push_back("first " + std::to_string(v));
    event.Add([&](int) { calls.push_back("added during walk"); });
    event.Remove(second);
  });
  second = event.Add([&](int) { calls.push_back("removed during walk"); });
  event.Add([](int) { throw std::runtime_error("boom"); });
  event.Add([&](int) { calls.push_back("after throw"); });

  engine::LogCapture log;
  event.Invoke(1);
  // The listener added during the walk waits for a later Invoke, the removed one is skipped
  // although the walk had begun, and the exception is logged without stopping the rest.
  EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "after throw"}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "boom"));
  calls.clear();
  event.RemoveAll();
  event.Invoke(2);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(event.Count(), 0u);
}

TEST(LogTest, LinesOnStderrCarryTheTimeSinceStartThenTheLevel) {
  // 61250 ms is printed as seconds with three decimals, padded to nine characters.
  EXPECT_EQ(engine::Log::FormatLine(engine::LogLevel::Warning, "low disk",
                                    std::chrono::milliseconds(61250)),
            "[   61.250] [warning] low disk\n");
  testing::internal::CaptureStderr();
  engine::Log::Info("first");
  engine::Log::Info("second");
  const std::string written = testing::internal::GetCapturedStderr();
  double first = -1.0;
  double second = -1.0;
  ASSERT_EQ(
      std::sscanf(written.c_str(), "[%lf] [info] first\n[%lf] [info] second", &first, &second), 2)
      << written;
  EXPECT_GE(first, 0.0);
  EXPECT_GE(second, first) << "a monotonic clock";
}

TEST(MainThreadQueueTest, WorkPostedFromWorkersRunsOnDrain) {
  engine::MainThreadQueue queue;
  // Needs no lock: the workers only post, and the additions run in Drain on this thread.
  int sum = 0;
  std::vector<std::thread> workers;
  for (int i = 1; i <= 8; ++i) {
    workers.emplace_back([&queue, &sum, i] { queue.Post([&sum, i] { sum += i; }); });
  }
  for (auto& worker : workers)
    worker.join();
  // Posting alone runs nothing. After the joins all eight items are queued, and 1 + 2 + ... + 8 is
  // 36.
  EXPECT_EQ(sum, 0);
  EXPECT_EQ(queue.Drain(), 8u);
  EXPECT_EQ(sum, 36);
}

TEST(RandomTest, RangesFollowTheEngineConventionsAndSeedsRepeat) {
  engine::Random random(7);
  std::map<int, int> seen;
  for (int i = 0; i < 2000; ++i)
    ++seen[random.Range(1, 4)];
  EXPECT_EQ(seen.size(), 3u) << "the maximum is excluded";
  EXPECT_EQ(seen.begin()->first, 1);
  EXPECT_EQ(seen.rbegin()->first, 3);
  EXPECT_EQ(random.Range(5, 5), 5);
  for (int i = 0; i < 200; ++i) {
    // The first bound is included and the second excluded even when reversed, so this yields 6 to
    // 10.
    const int reversed = random.Range(10, 5);
    EXPECT_GT(reversed, 5);
    EXPECT_LE(reversed, 10);
    const float f = random.Range(-1.0f, 1.0f);
    EXPECT_GE(f, -1.0f);
    EXPECT_LE(f, 1.0f);
  }
  // The width of this range does not fit in 32 signed bits, so it guards against overflow when the
  // span is computed.
  EXPECT_EQ(random.Range(INT32_MIN, INT32_MAX) < INT32_MAX, true);

  engine::Random a(99);
  engine::Random b(99);
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(a.Range(0, 1000000), b.Range(0, 1000000));
}

}  // namespace
