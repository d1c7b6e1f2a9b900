#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/Transport.h"

namespace services {

// The thread on which the service clients do their work: it owns an HTTP client of its own,
// runs the jobs handed to it in order, and runs their HTTP completions. Jobs never touch game
// state; they post their results to the main thread. Destroying the worker stops the thread
// and drops what is still running, without completions.
class ServiceWorker {
 public:
  using Job = std::function<void(net::Transport&)>;

  ServiceWorker();
  ~ServiceWorker();
  ServiceWorker(const ServiceWorker&) = delete;
  ServiceWorker& operator=(const ServiceWorker&) = delete;

  // Runs `job` on the worker thread, after the jobs given before it.
  void Run(Job job);
  // Runs `job` on the worker thread once `delayMs` have passed.
  void RunAfter(int64_t delayMs, Job job);
  bool OnWorkerThread() const { return std::this_thread::get_id() == m_thread.get_id(); }
  // The worker whose thread runs the calling job, or nullptr off every worker thread. Jobs that
  // schedule more work use it instead of holding the worker: a job must never own its worker,
  // whose destructor joins the thread the job runs on.
  static ServiceWorker* Current();

 private:
  struct Timed {
    int64_t dueMs;
    uint64_t order;
    Job job;
  };

  void Loop();
  static int64_t NowMs();

  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<Job> m_jobs;
  std::vector<Timed> m_timed;
  uint64_t m_timedOrder = 0;
  bool m_stopping = false;
  std::thread m_thread;
};

}  // namespace services
