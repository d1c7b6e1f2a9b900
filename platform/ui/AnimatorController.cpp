/*
 * Stores states and transitions in the order added and finds them by linear search, the first
 * match winning. The searches return pointers into the vectors, which a later AddState or
 * AddTransition can invalidate, so build the controller fully before playing it.
 */
#include "platform/ui/AnimatorController.h"

namespace ui {

AnimatorController& AnimatorController::AddState(State state) {
  // Copies the name before the move below takes it; a default set earlier is kept.
  if (m_default.empty())
    m_default = state.name;
  m_states.push_back(std::move(state));
  return *this;
}

AnimatorController& AnimatorController::AddTransition(Transition transition) {
  m_transitions.push_back(std::move(transition));
  return *this;
}

AnimatorController& AnimatorController::SetDefaultState(std::string name) {
  m_default = std::move(name);
  return *this;
}

const AnimatorController::State* AnimatorController::FindState(const std::string& name) const {
  for (const State& state : m_states) {
    if (state.name == name)
      return &state;
  }
  return nullptr;
}

const AnimatorController::State* AnimatorController::DefaultState() const {
  return FindState(m_default);
}

const AnimatorController::Transition* AnimatorController::FindTransition(
    const std::string& from, const std::string& trigger) const {
  for (const Transition& transition : m_transitions) {
    // A catch-all transition added before a specific one for the same trigger wins.
    if (transition.trigger == trigger && (transition.from.empty() || transition.from == from))
      return &transition;
  }
  return nullptr;
}

}  // namespace ui
