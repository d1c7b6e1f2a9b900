/*
 * Runs each queued connection job on worker threads started on demand, with the queue, thread list
 * and idle count guarded by one mutex.
 */
#include "devserver/server/ConnectionPool.h"

#include <utility>

namespace devserver {

ConnectionPool::ConnectionPool(size_t maxThreads) : m_maxThreads(maxThreads > 0 ? maxThreads : 1) {}

ConnectionPool::~ConnectionPool() {
  shutdown();
}

void ConnectionPool::enqueue(std::function<void()> job) {
  std::lock_guard lock(m_mutex);
  m_jobs.push_back(std::move(job));
  // A notified worker counts as idle until it wakes, so idle threads are weighed against all
  // waiting jobs: one idle and two queued starts another.
  if (m_idle < m_jobs.size() && m_threads.size() < m_maxThreads)
    m_threads.emplace_back([this] { Work(); });
  m_wake.notify_one();
}

void ConnectionPool::shutdown() {
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
    threads.swap(m_threads);
  }
  m_wake.notify_all();
  for (std::thread& thread : threads)
    thread.join();
}

void ConnectionPool::Work() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(m_mutex);
      ++m_idle;
      m_wake.wait(lock, [this] { return !m_jobs.empty() || m_stopping; });
      --m_idle;
      // Jobs still queued at a stop are run before the workers leave.
      if (m_jobs.empty())
        return;
      job = std::move(m_jobs.front());
      m_jobs.pop_front();
    }
    job();
  }
}

}  // namespace devserver
