#pragma once

#include <deque>
#include <memory>
#include <string>

#include "platform/engine/Task.h"
#include "src/framework/State.h"

namespace game {

// Runs a queue of steps one after another on the frame loop: each waits its start delay
// (game time), runs, is awaited until it is finished, then answers Continue,
// StopAllTasks or Restart (run again after 3000 ms of game time, without limit).
// The owner keeps the machine alive while StartFSM runs.
class FiniteStateMachine {
 public:
  static constexpr int RESTART_DELAY_MILLISECONDS = 3000;

  FiniteStateMachine() = default;
  FiniteStateMachine(const FiniteStateMachine&) = delete;
  FiniteStateMachine& operator=(const FiniteStateMachine&) = delete;

  // A new empty queue; the only way to make a force-stopped machine runnable again.
  void CreateFSM();
  // A step finished as soon as its start action has run; with no action and a delay it is
  // a pause.
  void EnqueueState(State::Action startAction, int delayMilliseconds);
  // A step that runs until `endCallback` is invoked (see State::CreateState). The
  // variable must outlive the step.
  void EnqueueState(State::Action startAction, State::EndCallback& endCallback,
                    int delayMilliseconds);
  void EnqueueState(std::shared_ptr<State> state);

  // Completes when the run ends; fails with the exception of a start action or a status
  // wait, leaving IsCompleted() false.
  engine::Task<> StartFSM();
  void ForceStopFSM();

  bool IsCompleted() const { return m_fsmCompleted; }
  bool IsForceStopped() const { return m_forceStop; }
  // 100 once completed, else trunc(p*v) + trunc(p*(s-1)*100) in single precision; 0
  // before the first step was taken.
  int CurrentProgress() const;
  // Empty once completed or before the first step.
  std::string CurrentDescription() const;

  int CurrentStep() const { return m_currentStep; }
  size_t QueuedCount() const { return m_fsm.size(); }

 private:
  std::deque<std::shared_ptr<State>> m_fsm;
  std::shared_ptr<State> m_currentState;
  bool m_forceStop = false;
  bool m_fsmCompleted = false;
  int m_currentStep = 0;
  float m_progressPerOne = 0.0f;
};

}  // namespace game
