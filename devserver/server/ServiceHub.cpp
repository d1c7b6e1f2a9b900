/*
 * Makes forced delays interruptible: sleepers wait on a condition variable until their time passes
 * or the stop flag is set.
 */
#include "devserver/server/ServiceHub.h"

#include <chrono>

namespace devserver {

void ServiceHub::Sleep(int64_t ms) {
  std::unique_lock lock(m_sleepMutex);
  m_sleepWake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stopping; });
}

void ServiceHub::WakeSleepers() {
  {
    std::lock_guard lock(m_sleepMutex);
    m_stopping = true;
  }
  m_sleepWake.notify_all();
}

}  // namespace devserver
