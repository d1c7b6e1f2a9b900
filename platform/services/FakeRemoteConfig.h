#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/Owner.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/RemoteConfigValues.h"

namespace services {

// A scriptable remote configuration: each fetch ends as its scripted outcome (by default
// Completed) with the values set here.
class FakeRemoteConfig final : public RemoteConfig {
 public:
  enum class FetchOutcome {
    Completed,  // task completed, status success
    Error,      // task faulted, failure reason error
    Throttled,  // task faulted, failure reason throttled
    Invalid,    // task faulted, failure reason invalid
    Pending,    // task completed, status pending
    Cancelled,  // task cancelled, status unchanged
    TimeOut,    // the task keeps running until FinishRunningFetches
  };

  explicit FakeRemoteConfig(engine::MainThreadQueue& mainThread);
  ~FakeRemoteConfig() override;

  void SetRemoteValues(std::map<std::string, std::string> values) {
    m_remote = RemoteConfigValues(std::move(values));
  }
  // Outcomes of the next fetches in order; when none is left, fetches complete.
  void ScriptFetch(FetchOutcome outcome) { m_script.push_back(outcome); }
  // Ends every fetch still running as completed (a late answer).
  void FinishRunningFetches();
  int FetchCount() const { return m_fetchCount; }
  int ActivateCount() const { return m_activateCount; }
  const std::vector<int64_t>& CacheExpirations() const { return m_cacheExpirations; }

  std::shared_ptr<const FetchTask> Fetch(int64_t cacheExpirationSeconds) override;
  LastFetchStatus LastStatus() const override { return m_status; }
  FetchFailureReason LastFailureReason() const override { return m_reason; }
  void Activate(Completion<bool> done) override;
  std::optional<std::string> GetString(const std::string& key) const override {
    return m_active.GetString(key);
  }
  std::optional<double> GetDouble(const std::string& key) const override {
    return m_active.GetDouble(key);
  }
  std::optional<bool> GetBool(const std::string& key) const override {
    return m_active.GetBool(key);
  }

 private:
  void End(const std::shared_ptr<FetchTask>& task, FetchOutcome outcome);

  engine::MainThreadQueue& m_mainThread;
  engine::Lifetime m_lifetime;
  std::vector<FetchOutcome> m_script;
  std::vector<std::shared_ptr<FetchTask>> m_running;
  RemoteConfigValues m_remote;
  RemoteConfigValues m_fetched;
  RemoteConfigValues m_active;
  LastFetchStatus m_status = LastFetchStatus::NoFetchYet;
  FetchFailureReason m_reason = FetchFailureReason::None;
  std::vector<int64_t> m_cacheExpirations;
  int m_fetchCount = 0;
  int m_activateCount = 0;
};

}  // namespace services
