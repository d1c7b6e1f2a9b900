/*
 * Delivers events through a queue that lives both in memory and in a file. LogEvent turns an event
 * into one line of JSON on the caller's thread; a worker job appends it to the file, then to the
 * pending list. From there Schedule, Send and Sent form a loop that posts one batch at a time and
 * removes it from list and file once the collector has answered for it. The queue is shared with
 * the worker's closures, so it can outlive its client, and after construction only the stopped
 * flag is touched from both sides. The crash agent puts a holding list in front of the same
 * machinery.
 */
#include "platform/services/AnalyticsClient.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"
#include "platform/net/Transport.h"
#include "platform/services/PrivateFile.h"
#include "platform/services/ServiceHttp.h"
#include "platform/services/ServiceWorker.h"

namespace services {

namespace {

// Ceiling for the doubling in Sent; the first delay comes from the settings and is not capped.
constexpr int64_t kMaxRetryDelayMs = 60000;

// The sequence number restarts at 0 in each run while the file can still hold events of earlier
// runs, so the prefix is what keeps their ids apart.
std::string RandomPrefix() {
  std::random_device random;
  std::ostringstream text;
  text << std::hex << random() << random();
  return text.str();
}

// The ordered JSON type writes the keys in the order given here. Integers stay JSON numbers, so 5
// and "5" remain distinct for the collector.
nlohmann::ordered_json ToJson(const AnalyticsEvent& event, const std::string& id, int64_t timeMs) {
  nlohmann::ordered_json params = nlohmann::ordered_json::array();
  for (const AnalyticsParameter& parameter : event.parameters) {
    nlohmann::ordered_json entry = {{"name", parameter.name}};
    if (const auto* text = std::get_if<std::string>(&parameter.value))
      entry["value"] = *text;
    else
      entry["value"] = std::get<int64_t>(parameter.value);
    params.push_back(std::move(entry));
  }
  return {{"id", id}, {"name", event.name}, {"params", params}, {"clientTimeMs", timeMs}};
}

}  // namespace

// Worker thread only: the events not yet accepted, oldest first, mirrored in the queue file.
struct AnalyticsClient::Queue {
  std::string agent;
  ServiceSettings settings;
  std::filesystem::path file;
  std::deque<std::string> pending;  // one JSON text per event
  // Set when the client goes: the queue then stops sending and leaves the file to whoever
  // opens it next (a batch still in flight may be sent again; the collector drops repeats).
  std::atomic<bool> stopped{false};
  // True from Send until Sent. Meanwhile the front of pending must not move, because Sent erases
  // that many events from the front.
  bool sending = false;
  // True while a delayed flush waits on the worker, which limits the queue to one timer.
  bool flushScheduled = false;
  // 0 means the last batch was settled, so the next failure starts from the delay in the settings.
  int64_t retryDelayMs = 0;

  // Has to run before the first append of this run; otherwise that event would be read from the
  // file and also pushed by LogEvent, and so be queued twice.
  void Load() {
    std::optional<std::string> text = PrivateFile::Read(file);
    if (!text)
      return;
    std::istringstream lines(*text);
    std::string line;
    size_t dropped = 0;
    while (std::getline(lines, line)) {
      // A line cut off by a crash is dropped; the rest stays in order.
      if (nlohmann::json::accept(line))
        pending.push_back(line);
      else if (!line.empty())
        ++dropped;
    }
    if (dropped > 0)
      engine::Log::Warning("analytics: " + std::to_string(dropped) +
                           " unreadable queued events dropped");
  }

  // Writes the whole list back, or removes the file when nothing is left. The cost grows with the
  // queue, so it runs per batch or per trim, not per event.
  void Rewrite() {
    std::string text;
    for (const std::string& line : pending)
      text += line + "\n";
    if (pending.empty())
      PrivateFile::Remove(file);
    else if (!PrivateFile::Write(file, text))
      engine::Log::Warning("analytics: the queue file could not be rewritten");
  }

  // Does nothing while a flush is scheduled or a batch is in flight, so new events cannot cut a
  // retry delay short. It needs the current worker and therefore has to be called from a worker
  // job. The closure holds the shared queue, which keeps it alive after the client is gone.
  static void Schedule(const std::shared_ptr<Queue>& self, int64_t delayMs) {
    if (self->stopped || self->flushScheduled || self->sending || self->pending.empty())
      return;
    ServiceWorker* worker = ServiceWorker::Current();
    if (worker == nullptr)
      return;
    self->flushScheduled = true;
    worker->RunAfter(delayMs, [self](net::Transport& http) {
      self->flushScheduled = false;
      Send(self, http);
    });
  }

  static void Send(const std::shared_ptr<Queue>& self, net::Transport& http) {
    if (self->stopped || self->sending || self->pending.empty())
      return;
    // The stored lines are already JSON and are joined as they are. With 250 events pending, the
    // batches hold 100, 100 and 50.
    const size_t count = std::min(self->pending.size(), kMaxBatch);
    std::string body = "{\"agent\":" + nlohmann::json(self->agent).dump() + ",\"events\":[";
    for (size_t i = 0; i < count; ++i)
      body += (i > 0 ? "," : "") + self->pending[i];
    body += "]}";
    self->sending = true;
    http.Send(ServiceHttp::PostJson(self->settings, self->settings.analyticsBaseUrl + "/batch",
                                    std::move(body)),
              [self, count](net::HttpResponse response) { Sent(self, count, response); });
  }

  static void Sent(const std::shared_ptr<Queue>& self, size_t count,
                   const net::HttpResponse& response) {
    self->sending = false;
    if (self->stopped)
      return;
    std::optional<ServiceError> error = ServiceHttp::ErrorOf(response);
    // A 4xx other than 429 would meet the same batch again on each retry and block everything
    // behind it, so it counts as settled. A 429, a 5xx or a failed connection leaves the events
    // queued.
    const bool refused = error && response.outcome == net::HttpOutcome::Completed &&
                         response.status >= 400 && response.status < 500 && response.status != 429;
    if (!error || refused) {
      if (refused)
        engine::Log::Warning("analytics: the collector refused a batch of " +
                             std::to_string(count) + " events (" + error->code +
                             "); they are dropped");
      // The first count entries are still the ones sent: new events join at the back, and trimming
      // waits while a batch is in flight.
      self->pending.erase(self->pending.begin(), self->pending.begin() + static_cast<long>(count));
      self->Rewrite();
      self->retryDelayMs = 0;
      Schedule(self, 0);
      return;
    }
    // The collector is out of reach: the events stay queued (and on disk) and go later.
    self->retryDelayMs = self->retryDelayMs == 0
                             ? self->settings.analyticsRetryDelayMs
                             : std::min(self->retryDelayMs * 2, kMaxRetryDelayMs);
    Schedule(self, self->retryDelayMs);
  }
};

// One file per agent name, so two agents in the same directory do not mix their events.
std::filesystem::path AnalyticsClient::QueueFile(const std::filesystem::path& dataDir,
                                                 const std::string& agent) {
  return dataDir / ("analytics-queue-" + agent + ".jsonl");
}

AnalyticsClient::AnalyticsClient(std::string agent, ServiceSettings settings,
                                 std::filesystem::path dataDir,
                                 std::shared_ptr<ServiceWorker> worker, const engine::Clock& clock)
    : m_queue(std::make_shared<Queue>()),
      m_worker(std::move(worker)),
      m_clock(clock),
      m_idPrefix(RandomPrefix()) {
  // These fields are filled in before the first job is handed over, so the worker sees them
  // complete without a lock.
  m_queue->agent = agent;
  m_queue->settings = std::move(settings);
  m_queue->file = QueueFile(dataDir, agent);
  // Events an earlier run could not deliver go first.
  m_worker->Run([queue = m_queue](net::Transport&) {
    queue->Load();
    Queue::Schedule(queue, 0);
  });
}

// Waits for nothing: jobs already handed over own the queue and check the flag themselves.
AnalyticsClient::~AnalyticsClient() {
  m_queue->stopped = true;
}

void AnalyticsClient::LogEvent(AnalyticsEvent event) {
  // Id and time are taken here, not in the job, so they reflect the moment of the call even when
  // the worker is behind.
  const std::string id = m_idPrefix + "-" + std::to_string(m_nextSequence++);
  std::string line = ToJson(event, id, m_clock.UtcNowMs()).dump();
  m_worker->Run([queue = m_queue, line = std::move(line)](net::Transport&) {
    // Kept on disk first, also when the client went meanwhile: the next run sends it.
    const bool kept = PrivateFile::AppendLine(queue->file, line);
    if (queue->stopped)
      return;
    if (!kept)
      engine::Log::Warning("analytics: an event is kept in memory only");
    queue->pending.push_back(line);
    // At 20001 events the oldest 2000 go and 18001 stay. Dropping a tenth at once spares a rewrite
    // of the file for each further event. While a batch is in flight the list may grow past the
    // limit until a later event trims it.
    if (queue->pending.size() > kMaxQueued && !queue->sending) {
      const size_t dropped = kMaxQueued / 10;
      queue->pending.erase(queue->pending.begin(),
                           queue->pending.begin() + static_cast<long>(dropped));
      queue->Rewrite();
      engine::Log::Warning("analytics: the collector has been out of reach too long; the " +
                           std::to_string(dropped) + " oldest events are dropped");
    }
    const bool full = queue->pending.size() >= kMaxBatch;
    Queue::Schedule(queue, full ? 0 : queue->settings.analyticsBatchDelayMs);
  });
}

CrashReportClient::CrashReportClient(ServiceSettings settings, std::filesystem::path dataDir,
                                     std::shared_ptr<ServiceWorker> worker,
                                     const engine::Clock& clock)
    : m_client("crash", std::move(settings), std::move(dataDir), std::move(worker), clock) {}

// Only the first call counts; the options of later calls are ignored. The start event goes out
// ahead of the held ones, which follow in the order they were logged.
void CrashReportClient::Start(CrashAgentOptions options) {
  if (m_started)
    return;
  m_started = true;
  // Indexed by the value of LogLevel, so the names must stay in the order of that enum.
  static constexpr const char* kLevels[] = {"verbose", "debug", "info", "warning", "error"};
  const char* level = kLevels[static_cast<int>(options.logLevel)];
  if (options.logging)
    engine::Log::Info(std::string("crash agent started, crash reporting ") +
                      (options.crashReporting ? "on" : "off") + ", log level " + level);
  // An event value is either text or an integer, so the switch is sent as the text "true" or
  // "false".
  m_client.LogEvent(
      AnalyticsEvent{"agent_start",
                     {{"crashReporting", std::string(options.crashReporting ? "true" : "false")},
                      {"logLevel", std::string(level)}}});
  for (AnalyticsEvent& held : m_held)
    m_client.LogEvent(std::move(held));
  m_held.clear();
}

// Events held before the start are in memory only, and get their id and time when Start passes
// them on.
void CrashReportClient::LogEvent(AnalyticsEvent event) {
  if (m_started)
    m_client.LogEvent(std::move(event));
  else
    m_held.push_back(std::move(event));
}

}  // namespace services
