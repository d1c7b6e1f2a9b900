#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Task.h"
#include "src/framework/CompleteStatusType.h"
#include "src/framework/StateStatus.h"

namespace game {

// One step of a FiniteStateMachine: an optional start action, then a wait until the step
// is finished (at once, or when its end callback is invoked), then its answer. Designed
// to be derived; always owned by a std::shared_ptr, since end callbacks hold it weakly.
class State : public std::enable_shared_from_this<State> {
 public:
  using Action = std::function<void()>;
  // The caller's end-callback variable: invoking it runs everything appended to it.
  using EndCallback = std::function<void()>;

  State() = default;
  virtual ~State() = default;
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  // A step that is finished as soon as its start action has run.
  void CreateState(Action startAction);
  // A step that runs until `endCallback` is invoked: the variable becomes its old content
  // followed by this step's completion. The completion does nothing once the step is gone.
  void CreateState(Action startAction, EndCallback& endCallback);
  // Sets (does not add to) the start delay.
  void AddStartDelayMilliseconds(int milliseconds) { m_delayMilliseconds = milliseconds; }
  int DelayMilliseconds() const { return m_delayMilliseconds; }

  virtual void RunState();
  virtual void ForceStopState();
  // Completes once the step is no longer running or was force-stopped; tests at once, then
  // once per frame.
  virtual engine::Task<> Status();
  virtual CompleteStatusType CompleteState();
  virtual int ProgressValue();
  virtual std::string StateDescription();

  // ProgressValue() clamped to 0..100.
  int GetProgressValue();
  std::string GetStateDescription();

  // Where the end callback leads.
  void OnCompleted() { m_currentStatus = StateStatus::Finished; }
  StateStatus CurrentStatus() const { return m_currentStatus; }

 protected:
  StateStatus m_currentStatus = StateStatus::Ready;
  bool m_isImmediatelyComplete = true;
  bool m_forceStop = false;
  Action m_startAction;
  EndCallback m_endCallback;

 private:
  int m_delayMilliseconds = 0;
};

}  // namespace game
