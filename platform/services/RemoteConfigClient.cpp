/*
 * Asks the service for named values on the worker thread and takes the answer in two steps on the
 * main thread: Finish stores a successful answer as fetched, and Activate copies it to the active
 * values, which the getters read. A failed fetch leaves the earlier fetched values and their time
 * in place. The client's fields are touched on the main thread alone, so they need no lock; the
 * worker gets copies of the settings and the poster.
 */
#include "platform/services/RemoteConfigClient.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"
#include "platform/net/Transport.h"
#include "platform/services/ServiceHttp.h"
#include "platform/services/ServiceWorker.h"

namespace services {

// Starts out as a failure, so an unreachable service, a 5xx reply or an unreadable body needs no
// assignment, and the branches set only what differs.
struct RemoteConfigClient::FetchResult {
  FetchTaskState state = FetchTaskState::Faulted;
  LastFetchStatus status = LastFetchStatus::Failure;
  FetchFailureReason reason = FetchFailureReason::Error;
  RemoteConfigValues values;
};

namespace {

// {"entries":{"key":"text" | number | bool, ...}}: every value as text.
std::optional<RemoteConfigValues> ParseEntries(const std::string& body) {
  // With exceptions off, malformed text gives a discarded value, which is no object. The contains
  // test must come before the index, because reading a missing key of a const object is undefined.
  const nlohmann::json reply = nlohmann::json::parse(body, nullptr, false);
  if (!reply.is_object() || !reply.contains("entries") || !reply["entries"].is_object())
    return std::nullopt;
  std::map<std::string, std::string> values;
  for (const auto& [key, value] : reply["entries"].items()) {
    // Numbers and booleans keep their JSON spelling: 1.5 becomes "1.5", true becomes "true". A
    // null, array or object refuses the whole reply, not just its own entry.
    if (value.is_string())
      values[key] = value.get<std::string>();
    else if (value.is_boolean() || value.is_number())
      values[key] = value.dump();
    else
      return std::nullopt;
  }
  return RemoteConfigValues(std::move(values));
}

}  // namespace

RemoteConfigClient::RemoteConfigClient(ServiceSettings settings,
                                       engine::MainThreadQueue& mainThread,
                                       std::shared_ptr<ServiceWorker> worker,
                                       const engine::Clock& clock)
    : m_poster(mainThread, m_lifetime),
      m_settings(std::move(settings)),
      m_worker(std::move(worker)),
      m_clock(clock) {}

RemoteConfigClient::~RemoteConfigClient() = default;

std::shared_ptr<const FetchTask> RemoteConfigClient::Fetch(int64_t cacheExpirationSeconds) {
  auto task = std::make_shared<FetchTask>();
  const int64_t now = m_clock.UtcNowMs();
  // The task ends as Completed although nothing was fetched for it, so the caller has to read
  // LastStatus as well.
  if (m_fetching) {
    m_poster.Run([this, task] {
      m_status = LastFetchStatus::Pending;
      m_reason = FetchFailureReason::None;
      task->SetState(FetchTaskState::Completed);
    });
    return task;
  }
  // After a success at 1,000,000 ms, an expiration of 3600 s is answered from the stored values up
  // to 4,599,999 ms and asks again at 4,600,000. The last test asks again if the clock was set
  // back before that success.
  if (m_lastSuccessMs && cacheExpirationSeconds > 0 &&
      now - *m_lastSuccessMs < cacheExpirationSeconds * 1000 && now >= *m_lastSuccessMs) {
    m_poster.Run([this, task] {
      m_status = LastFetchStatus::Success;
      m_reason = FetchFailureReason::None;
      task->SetState(FetchTaskState::Completed);
    });
    return task;
  }
  m_fetching = true;
  m_worker->Run([this, poster = m_poster, settings = m_settings, task](net::Transport& http) {
    http.Send(ServiceHttp::Get(settings, settings.remoteConfigUrl),
              [this, poster, task](net::HttpResponse response) {
                FetchResult result;
                if (auto error = ServiceHttp::ErrorOf(response)) {
                  // 429 is tested first because it also lies in the 4xx range.
                  if (response.outcome == net::HttpOutcome::Completed && response.status == 429)
                    result.reason = FetchFailureReason::Throttled;
                  else if (response.outcome == net::HttpOutcome::Completed &&
                           response.status >= 400 && response.status < 500)
                    result.reason = FetchFailureReason::Invalid;
                } else if (auto values = ParseEntries(response.body)) {
                  result = FetchResult{FetchTaskState::Completed, LastFetchStatus::Success,
                                       FetchFailureReason::None, std::move(*values)};
                } else {
                  engine::Log::Warning("remote configuration: the answer is unreadable");
                }
                // `this` only on the main thread, once the poster found the client alive.
                poster.Run([this, task, result = std::move(result)] { Finish(task, result); });
              });
  });
  return task;
}

// Status, reason and task change in one main-thread step, so a poller never sees the task ended
// with the status still to come. The cache time counts from the arrival of the answer, not from
// the request.
void RemoteConfigClient::Finish(const std::shared_ptr<FetchTask>& task, const FetchResult& result) {
  m_fetching = false;
  m_status = result.status;
  m_reason = result.reason;
  if (result.status == LastFetchStatus::Success) {
    m_fetched = result.values;
    m_lastSuccessMs = m_clock.UtcNowMs();
  }
  task->SetState(result.state);
}

void RemoteConfigClient::Activate(Completion<bool> done) {
  m_poster.Answer<bool>(std::move(done), Outcome<bool>::Succeeded(false),
                        [this](Outcome<bool>& outcome) {
                          // Compared before the copy, so a second call without a new fetch
                          // between, or one before any fetch, answers false.
                          outcome = Outcome<bool>::Succeeded(!(m_active == m_fetched));
                          m_active = m_fetched;
                        });
}

std::optional<std::string> RemoteConfigClient::GetString(const std::string& key) const {
  return m_active.GetString(key);
}

std::optional<double> RemoteConfigClient::GetDouble(const std::string& key) const {
  return m_active.GetDouble(key);
}

std::optional<bool> RemoteConfigClient::GetBool(const std::string& key) const {
  return m_active.GetBool(key);
}

}  // namespace services
