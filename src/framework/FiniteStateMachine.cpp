/*
 * Drains a queue of steps in one coroutine: StartFSM takes the front step, waits its delay, runs
 * it, awaits its status and lets the step's answer decide how the queue goes on. The enqueue
 * overloads fill the queue beforehand, and ForceStopFSM raises a flag that the loop reads between
 * its waits. The progress and description getters read the same fields, so they can be polled
 * while a run is suspended.
 */
#include "src/framework/FiniteStateMachine.h"

#include "platform/engine/WaitAwaiter.h"

namespace game {

void FiniteStateMachine::CreateFSM() {
  m_fsm.clear();
  m_currentState.reset();
  m_forceStop = false;
  m_fsmCompleted = false;
  m_currentStep = 0;
  m_progressPerOne = 0.0f;
}

void FiniteStateMachine::EnqueueState(State::Action startAction, int delayMilliseconds) {
  auto state = std::make_shared<State>();
  state->CreateState(std::move(startAction));
  state->AddStartDelayMilliseconds(delayMilliseconds);
  m_fsm.push_back(std::move(state));
}

void FiniteStateMachine::EnqueueState(State::Action startAction, State::EndCallback& endCallback,
                                      int delayMilliseconds) {
  auto state = std::make_shared<State>();
  state->CreateState(std::move(startAction), endCallback);
  state->AddStartDelayMilliseconds(delayMilliseconds);
  m_fsm.push_back(std::move(state));
}

void FiniteStateMachine::EnqueueState(std::shared_ptr<State> state) {
  if (state)
    m_fsm.push_back(std::move(state));
}

engine::Task<> FiniteStateMachine::StartFSM() {
  m_fsmCompleted = false;
  m_currentStep = 1;
  // The share of one step is fixed here from the queue length, so progress adds up when the steps
  // are queued before the start: four steps give 0.25 each.
  m_progressPerOne = m_fsm.empty() ? 1.0f : 1.0f / static_cast<float>(m_fsm.size());
  while (!m_fsm.empty() && !m_forceStop) {
    // Held here as well, so that CreateFSM during the run cannot free the running step.
    const std::shared_ptr<State> state = m_fsm.front();
    m_fsm.pop_front();
    m_currentState = state;
    co_await engine::Delay(state->DelayMilliseconds());
    state->RunState();
    co_await state->Status();
    if (m_forceStop)
      continue;  // ends the run without asking the step
    switch (state->CompleteState()) {
      case CompleteStatusType::Continue:
        ++m_currentStep;
        break;
      case CompleteStatusType::StopAllTasks:
        m_fsm.clear();
        break;
      case CompleteStatusType::Restart:
        // At the front again, the step runs before those behind it. The step number stays, so
        // progress does not count it twice, and its own start delay is waited again after this
        // one.
        m_fsm.push_front(state);
        co_await engine::Delay(RESTART_DELAY_MILLISECONDS);
        break;
    }
  }
  // A forced stop ends here too, so completion alone does not mean that every step ran.
  m_fsmCompleted = true;
}

void FiniteStateMachine::ForceStopFSM() {
  m_forceStop = true;
  if (m_currentState)
    m_currentState->ForceStopState();
}

int FiniteStateMachine::CurrentProgress() const {
  if (m_fsmCompleted)
    return 100;
  if (!m_currentState)
    return 0;
  // Single precision and two separate truncations, as the loading bar has always shown.
  const float share = m_progressPerOne;
  const float stepValue = static_cast<float>(m_currentState->GetProgressValue());
  const float done = static_cast<float>(m_currentStep - 1);
  // With four steps and the third at 50, this is 12.5 and the finished ones give 50, so the result
  // is 62.
  const float current = share * stepValue;
  const float before = share * done * 100.0f;
  return static_cast<int>(current) + static_cast<int>(before);
}

std::string FiniteStateMachine::CurrentDescription() const {
  if (m_fsmCompleted || !m_currentState)
    return {};
  return m_currentState->GetStateDescription();
}

}  // namespace game
