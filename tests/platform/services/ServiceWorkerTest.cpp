#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/net/Transport.h"
#include "platform/services/ServiceWorker.h"

namespace services {
namespace {

bool WaitFor(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return done();
}

TEST(ServiceWorkerTest, JobsRunInOrderOffTheCallingThreadAndTimersWhenDue) {
  ServiceWorker worker;
  std::mutex mutex;
  std::vector<int> order;
  auto record = [&](int n) {
    std::lock_guard lock(mutex);
    order.push_back(n);
  };
  const auto caller = std::this_thread::get_id();
  std::atomic<bool> offCaller{true};
  worker.RunAfter(30, [&](net::Transport&) { record(4); });
  for (int n = 1; n <= 3; ++n) {
    worker.Run([&, n](net::Transport&) {
      offCaller = offCaller && std::this_thread::get_id() != caller;
      EXPECT_EQ(ServiceWorker::Current(), &worker);
      record(n);
    });
  }
  ASSERT_TRUE(WaitFor([&] {
    std::lock_guard lock(mutex);
    return order.size() == 4;
  }));
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_TRUE(offCaller);
  EXPECT_EQ(ServiceWorker::Current(), nullptr);
}

TEST(ServiceWorkerTest, GoingAwayWhileJobsRescheduleThemselvesDropsTheRest) {
  auto counter = std::make_shared<std::atomic<int>>(0);
  // A job that keeps scheduling itself through Current(), as the retry loops do; declared before
  // the worker, so it outlives every run of it.
  std::function<void(net::Transport&)> again = [counter, &again](net::Transport&) {
    ++*counter;
    ServiceWorker::Current()->RunAfter(1, again);
  };
  {
    ServiceWorker worker;
    worker.Run(again);
    ASSERT_TRUE(WaitFor([&] { return *counter >= 3; }));
  }
  const int atStop = *counter;
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(*counter, atStop);
}

}  // namespace
}  // namespace services
