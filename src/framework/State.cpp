/*
 * Runs one step by moving its status from Ready to Running to Finished. CreateState decides
 * whether RunState finishes the step itself or leaves that to the end callback, and Status waits
 * for either.
 */
#include "src/framework/State.h"

#include <cassert>

#include "platform/engine/WaitAwaiter.h"
#include "src/framework/Extension.h"

namespace game {

void State::CreateState(Action startAction) {
  m_currentStatus = StateStatus::Ready;
  m_isImmediatelyComplete = true;
  m_startAction = std::move(startAction);
}

void State::CreateState(Action startAction, EndCallback& endCallback) {
  m_currentStatus = StateStatus::Ready;
  m_isImmediatelyComplete = false;
  m_startAction = std::move(startAction);
  const std::weak_ptr<State> self = weak_from_this();
  assert(!self.expired() && "a State is owned by a std::shared_ptr before CreateState");
  // The old content moves into the new closure and runs first, so steps sharing a variable
  // complete in the order they were added. The weak pointer keeps the copy in m_endCallback from
  // holding its own step alive.
  endCallback = [previous = std::move(endCallback), self] {
    if (previous)
      previous();
    if (const auto state = self.lock())
      state->OnCompleted();
  };
  m_endCallback = endCallback;
}

void State::RunState() {
  // Set before the action, which may invoke the end callback itself; set afterwards, it would
  // overwrite Finished.
  m_currentStatus = StateStatus::Running;
  if (m_startAction)
    m_startAction();
  if (m_isImmediatelyComplete)
    m_currentStatus = StateStatus::Finished;
}

void State::ForceStopState() {
  m_forceStop = true;
}

engine::Task<> State::Status() {
  // Ready also counts as settled, so RunState has to come before this wait.
  const auto settled = [this] { return m_currentStatus != StateStatus::Running || m_forceStop; };
  co_await engine::WaitUntil(settled);
}

CompleteStatusType State::CompleteState() {
  return CompleteStatusType::Continue;
}

int State::ProgressValue() {
  return m_currentStatus == StateStatus::Finished ? 100 : 0;
}

std::string State::StateDescription() {
  return {};
}

int State::GetProgressValue() {
  return Extension::SetInRange(ProgressValue(), 0, 100);
}

std::string State::GetStateDescription() {
  return StateDescription();
}

}  // namespace game
