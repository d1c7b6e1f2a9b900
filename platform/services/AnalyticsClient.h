#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/services/AnalyticsAgent.h"
#include "platform/services/ServiceSettings.h"

namespace engine {
class Clock;
}

namespace services {

class ServiceWorker;

// An analytics agent that delivers to the devserver's collector. LogEvent only hands the event
// to the service worker, which appends it to the agent's queue file in the data directory
// (kept across runs) and sends the queue in batches, oldest first, one batch at a time, so the
// collector receives the events in call order. A batch that fails is sent again later (the
// collector drops events it already has); the file shrinks as batches are accepted.
class AnalyticsClient : public AnalyticsAgent {
 public:
  static constexpr size_t kMaxBatch = 100;
  // The queue is bounded: past this many events (a collector gone for days) the oldest tenth
  // goes, with a warning.
  static constexpr size_t kMaxQueued = 20000;

  AnalyticsClient(std::string agent, ServiceSettings settings, std::filesystem::path dataDir,
                  std::shared_ptr<ServiceWorker> worker, const engine::Clock& clock);
  ~AnalyticsClient() override;

  static std::filesystem::path QueueFile(const std::filesystem::path& dataDir,
                                         const std::string& agent);

  void LogEvent(AnalyticsEvent event) override;

 private:
  struct Queue;

  std::shared_ptr<Queue> m_queue;
  std::shared_ptr<ServiceWorker> m_worker;
  const engine::Clock& m_clock;
  std::string m_idPrefix;
  uint64_t m_nextSequence = 0;
};

// The second analytics and crash-report agent: an analytics client of the agent "crash" that
// holds everything until it is started; its start is itself an event.
class CrashReportClient final : public CrashReportAgent {
 public:
  CrashReportClient(ServiceSettings settings, std::filesystem::path dataDir,
                    std::shared_ptr<ServiceWorker> worker, const engine::Clock& clock);

  void Start(CrashAgentOptions options) override;
  bool IsStarted() const override { return m_started; }
  void LogEvent(AnalyticsEvent event) override;

 private:
  AnalyticsClient m_client;
  std::vector<AnalyticsEvent> m_held;
  bool m_started = false;
};

}  // namespace services
