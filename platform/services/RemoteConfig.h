#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/services/Completion.h"

namespace services {

// The state of a fetch, polled from the main thread.
enum class FetchTaskState { Running, Completed, Faulted, Cancelled };

// The service's account of its last fetch.
enum class LastFetchStatus { NoFetchYet, Success, Failure, Pending };
enum class FetchFailureReason { None, Invalid, Throttled, Error };

// One fetch; its state changes on the main thread only (the worker posts it there).
class FetchTask {
 public:
  FetchTaskState State() const { return m_state; }
  void SetState(FetchTaskState state) { m_state = state; }

 private:
  FetchTaskState m_state = FetchTaskState::Running;
};

// The hosted remote configuration: fetched values become readable after Activate. Values are
// texts on the wire; the readers convert (a value that does not convert reads as absent).
// Main thread only.
class RemoteConfig {
 public:
  virtual ~RemoteConfig() = default;

  // A fetch that answers from nothing fetched earlier than `cacheExpirationSeconds` ago (0:
  // always ask the service).
  virtual std::shared_ptr<const FetchTask> Fetch(int64_t cacheExpirationSeconds) = 0;
  virtual LastFetchStatus LastStatus() const = 0;
  virtual FetchFailureReason LastFailureReason() const = 0;

  // Makes the last fetched values the active ones; answers whether anything changed.
  virtual void Activate(Completion<bool> done) = 0;

  virtual std::optional<std::string> GetString(const std::string& key) const = 0;
  virtual std::optional<double> GetDouble(const std::string& key) const = 0;
  // "true"/"false", "1"/"0", "yes"/"no", "on"/"off" (any case).
  virtual std::optional<bool> GetBool(const std::string& key) const = 0;
};

}  // namespace services
