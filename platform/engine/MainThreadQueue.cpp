/*
 * Hands work from other threads to whoever calls Drain, in posting order. The lock guards only the
 * list, never the running work, so that work may itself call Post.
 */
#include "platform/engine/MainThreadQueue.h"

#include <exception>
#include <string>

#include "platform/engine/Log.h"

namespace engine {

void MainThreadQueue::Post(std::function<void()> work) {
  std::lock_guard lock(m_mutex);
  m_pending.push_back(std::move(work));
}

size_t MainThreadQueue::Drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(m_mutex);
    batch.swap(m_pending);
  }
  for (auto& work : batch) {
    try {
      if (work)
        work();
    } catch (const std::exception& error) {
      Log::Error(std::string("posted work threw: ") + error.what());
    } catch (...) {
      Log::Error("posted work threw a non-standard exception");
    }
  }
  // Counts the whole batch, including empty functions and those that threw.
  return batch.size();
}

size_t MainThreadQueue::PendingCount() const {
  std::lock_guard lock(m_mutex);
  return m_pending.size();
}

}  // namespace engine
