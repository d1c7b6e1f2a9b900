#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <httplib.h>

namespace devserver {

// The listener's workers: one thread per connection being served, started when a connection
// finds every thread busy, up to a bound. Idle or slow peers each hold only their own thread,
// so they never starve a client while threads remain; past the bound, connections wait for a
// thread to come free (the header deadline frees the slow ones).
class ConnectionPool : public httplib::TaskQueue {
 public:
  explicit ConnectionPool(size_t maxThreads);
  ~ConnectionPool() override;
  ConnectionPool(const ConnectionPool&) = delete;
  ConnectionPool& operator=(const ConnectionPool&) = delete;

  void enqueue(std::function<void()> job) override;
  // Serves the connections already accepted, then stops every thread.
  void shutdown() override;

 private:
  void Work();

  const size_t m_maxThreads;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<std::function<void()>> m_jobs;
  std::vector<std::thread> m_threads;
  size_t m_idle = 0;
  bool m_stopping = false;
};

}  // namespace devserver
