/*
 * Moves values through three stages: remote, as set by the test; fetched, copied when a fetch
 * succeeds; and active, copied by Activate. Getters read only the active stage, so new values show
 * up after both steps have run on the main-thread queue.
 */
#include "platform/services/FakeRemoteConfig.h"

namespace services {

FakeRemoteConfig::FakeRemoteConfig(engine::MainThreadQueue& mainThread)
    : m_mainThread(mainThread) {}

FakeRemoteConfig::~FakeRemoteConfig() = default;

std::shared_ptr<const FetchTask> FakeRemoteConfig::Fetch(int64_t cacheExpirationSeconds) {
  ++m_fetchCount;
  m_cacheExpirations.push_back(cacheExpirationSeconds);
  auto task = std::make_shared<FetchTask>();
  FetchOutcome outcome = FetchOutcome::Completed;
  if (!m_script.empty()) {
    outcome = m_script.front();
    m_script.erase(m_script.begin());
  }
  // No end is posted; the task waits in the running list, and status and reason keep their earlier
  // values.
  if (outcome == FetchOutcome::TimeOut) {
    m_running.push_back(task);
    return task;
  }
  m_mainThread.Post(engine::Owner(m_lifetime).Bind([this, task, outcome] { End(task, outcome); }));
  return task;
}

void FakeRemoteConfig::End(const std::shared_ptr<FetchTask>& task, FetchOutcome outcome) {
  switch (outcome) {
    case FetchOutcome::Completed:
    case FetchOutcome::TimeOut:
      // Remote values are read when the fetch ends, not when it starts. They and the status are
      // set before the task's state, so code that sees a completed task finds them ready.
      m_fetched = m_remote;
      m_status = LastFetchStatus::Success;
      m_reason = FetchFailureReason::None;
      task->SetState(FetchTaskState::Completed);
      break;
    // The task completes although no values were fetched, so callers have to check the status as
    // well.
    case FetchOutcome::Pending:
      m_status = LastFetchStatus::Pending;
      m_reason = FetchFailureReason::None;
      task->SetState(FetchTaskState::Completed);
      break;
    case FetchOutcome::Error:
    case FetchOutcome::Throttled:
    case FetchOutcome::Invalid:
      m_status = LastFetchStatus::Failure;
      m_reason = outcome == FetchOutcome::Error       ? FetchFailureReason::Error
                 : outcome == FetchOutcome::Throttled ? FetchFailureReason::Throttled
                                                      : FetchFailureReason::Invalid;
      task->SetState(FetchTaskState::Faulted);
      break;
    // Status and reason still describe the fetch before this one.
    case FetchOutcome::Cancelled:
      task->SetState(FetchTaskState::Cancelled);
      break;
  }
}

void FakeRemoteConfig::FinishRunningFetches() {
  // Emptied before any task ends; the tasks then end inside this call, not through the queue.
  auto running = std::move(m_running);
  m_running.clear();
  for (const auto& task : running)
    End(task, FetchOutcome::Completed);
}

void FakeRemoteConfig::Activate(Completion<bool> done) {
  ++m_activateCount;
  m_mainThread.Post(engine::Owner(m_lifetime).Bind([this, done = std::move(done)] {
    // Compared before the copy: activating the same fetched values twice gives true, if they were
    // new, and then false.
    const bool changed = !(m_active == m_fetched);
    m_active = m_fetched;
    if (done)
      done(Outcome<bool>::Succeeded(changed));
  }));
}

}  // namespace services
