#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Work posted from worker threads, run on the main thread when the frame pumps it.
class MainThreadQueue {
 public:
  void Post(std::function<void()> work);
  // Runs everything posted before the call; work posted meanwhile waits for the next drain.
  size_t Drain();
  size_t PendingCount() const;

 private:
  mutable std::mutex m_mutex;
  std::vector<std::function<void()>> m_pending;
};

}  // namespace engine
