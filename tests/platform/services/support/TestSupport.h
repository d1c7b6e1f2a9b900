#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <utility>

#include <gtest/gtest.h>

#include "platform/engine/MainThreadQueue.h"
#include "platform/services/Outcome.h"

namespace services::testing {

// A fresh data directory under the system's temporary folder, removed at the end.
class TempDataDir {
 public:
  TempDataDir();
  ~TempDataDir();
  const std::filesystem::path& Path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

// Drains the queue (the main thread's frames) until `done`, waiting between drains; false
// after `timeoutMs`.
bool RunUntil(engine::MainThreadQueue& queue, const std::function<bool()>& done,
              int timeoutMs = 20000);

// Starts a call that answers through a completion and drains the queue until it has answered:
// its outcome, or Cancelled and a failed expectation when no answer came in time.
template <class T, class Start>
Outcome<T> Await(engine::MainThreadQueue& queue, Start start) {
  std::optional<Outcome<T>> outcome;
  start([&](Outcome<T> answer) { outcome = std::move(answer); });
  EXPECT_TRUE(RunUntil(queue, [&] { return outcome.has_value(); })) << "no answer in time";
  return outcome.value_or(Outcome<T>::Cancelled());
}

}  // namespace services::testing
