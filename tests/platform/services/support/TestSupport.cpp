/*
 * Gives service tests a private scratch directory and a way to wait on asynchronous answers by
 * draining the main-thread queue.
 */
#include "tests/platform/services/support/TestSupport.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <thread>

namespace services::testing {

TempDataDir::TempDataDir() {
  static std::atomic<int> counter{0};
  std::random_device random;
  // The process id separates parallel processes, the counter objects within one, and the random
  // number leftovers of an earlier process with the same id.
  m_path = std::filesystem::temp_directory_path() /
           ("qm-services-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
            std::to_string(random()));
  std::filesystem::create_directories(m_path);
  std::filesystem::permissions(m_path, std::filesystem::perms::owner_all);
}

TempDataDir::~TempDataDir() {
  // With an error_code, a failed removal cannot throw out of the destructor.
  std::error_code error;
  std::filesystem::remove_all(m_path, error);
}

bool RunUntil(engine::MainThreadQueue& queue, const std::function<bool()>& done, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (true) {
    queue.Drain();
    // Checked before the deadline, so even a time-out of 0 gets one drain and one check.
    if (done())
      return true;
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace services::testing
