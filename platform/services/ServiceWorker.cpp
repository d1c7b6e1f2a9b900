/*
 * Runs jobs on one thread that owns the HTTP client, so the client needs no lock. Each pass of
 * Loop sleeps if there is nothing to do, takes the ready jobs under the mutex, runs them with the
 * mutex released and then moves the open requests on. A job can therefore call Run or RunAfter
 * itself; what it adds runs on a later pass.
 */
#include "platform/services/ServiceWorker.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include "platform/engine/Log.h"
#include "platform/net/HttpClient.h"

namespace services {

namespace {

thread_local ServiceWorker* t_current = nullptr;

}  // namespace

// m_thread is declared last, so the mutex, queues and flags exist before Loop touches them.
ServiceWorker::ServiceWorker() : m_thread([this] { Loop(); }) {}

ServiceWorker* ServiceWorker::Current() {
  return t_current;
}

ServiceWorker::~ServiceWorker() {
  {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
  }
  m_wake.notify_all();
  m_thread.join();
}

void ServiceWorker::Run(Job job) {
  {
    std::lock_guard lock(m_mutex);
    m_jobs.push_back(std::move(job));
  }
  m_wake.notify_all();
}

void ServiceWorker::RunAfter(int64_t delayMs, Job job) {
  {
    std::lock_guard lock(m_mutex);
    m_timed.push_back(
        Timed{NowMs() + std::max<int64_t>(0, delayMs), m_timedOrder++, std::move(job)});
  }
  m_wake.notify_all();
}

int64_t ServiceWorker::NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void ServiceWorker::Loop() {
  t_current = this;
  net::HttpClient http;
  while (true) {
    std::vector<Job> ready;
    {
      std::unique_lock lock(m_mutex);
      if (http.InFlight() == 0 && m_jobs.empty()) {
        // Nothing to move on: sleep until a job comes or the next timer is due.
        auto next =
            std::min_element(m_timed.begin(), m_timed.end(),
                             [](const Timed& a, const Timed& b) { return a.dueMs < b.dueMs; });
        if (next == m_timed.end()) {
          m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty() || !m_timed.empty(); });
        } else if (next->dueMs > NowMs()) {
          // With timers due at 1000 and 1500 and the time at 400, this waits 600 ms. Woken early
          // by a new job or timer, the pass takes only what is due and the next one sleeps again.
          m_wake.wait_for(lock, std::chrono::milliseconds(next->dueMs - NowMs()));
        }
      }
      if (m_stopping)
        return;
      while (!m_jobs.empty()) {
        ready.push_back(std::move(m_jobs.front()));
        m_jobs.pop_front();
      }
      const int64_t now = NowMs();
      std::stable_sort(m_timed.begin(), m_timed.end(), [](const Timed& a, const Timed& b) {
        // Timers due at the same millisecond keep the order of their RunAfter calls.
        return a.dueMs != b.dueMs ? a.dueMs < b.dueMs : a.order < b.order;
      });
      while (!m_timed.empty() && m_timed.front().dueMs <= now) {
        ready.push_back(std::move(m_timed.front().job));
        m_timed.erase(m_timed.begin());
      }
    }
    for (Job& job : ready) {
      // An exception that left the thread function would end the program.
      try {
        job(http);
      } catch (const std::exception& error) {
        engine::Log::Error(std::string("service worker job failed: ") + error.what());
      }
    }
    if (http.InFlight() > 0) {
      // The wait is bounded because m_wake is not watched here: new jobs, timers and a stop are
      // noticed on the next pass.
      http.Wait(20);
      http.Pump();
    }
  }
}

}  // namespace services
