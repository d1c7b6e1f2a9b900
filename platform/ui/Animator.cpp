/*
 * Moves a state's normalised time forward and hands it to the state's pose function. Advance first
 * takes at most one trigger, then adds the time, then either goes on to the `next` state or poses
 * the current one. State changes go through Enter, which poses at once. m_state points into the
 * controller, so the controller must outlive its use and its state list must not change meanwhile.
 */
#include "platform/ui/Animator.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace ui {

void Animator::Enter(const AnimatorController::State& state, float normalizedTime) {
  m_state = &state;
  m_normalizedTime = normalizedTime;
  ApplyPose();
}

void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
  if (layer != 0)
    engine::Log::Warning("animator layers other than 0 are not kept; playing on layer 0");
  const AnimatorController::State* state = controller ? controller->FindState(stateName) : nullptr;
  if (state == nullptr) {
    engine::Log::Warning("animator on \"" + GetGameObject().GetName() + "\" has no state \"" +
                         stateName + "\"");
    return;
  }
  Enter(*state, normalizedTime);
}

void Animator::SetTrigger(const std::string& trigger) {
  m_triggers.insert(trigger);
}

void Animator::ResetTrigger(const std::string& trigger) {
  m_triggers.erase(trigger);
}

bool Animator::HasState(const std::string& stateName) const {
  return controller && controller->FindState(stateName) != nullptr;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int /*layer*/) const {
  AnimatorStateInfo info;
  if (m_state == nullptr)
    return info;
  info.name = m_state->name;
  info.length = m_state->length;
  info.loop = m_state->loop;
  info.normalizedTime = m_normalizedTime;
  return info;
}

void Animator::TakeTriggers() {
  if (m_state == nullptr || !controller)
    return;
  // Triggers are tried in name order, and one without a usable transition stays set. Erasing
  // invalidates `it`, so the walk ends there and one call takes one trigger.
  for (auto it = m_triggers.begin(); it != m_triggers.end(); ++it) {
    const auto* transition = controller->FindTransition(m_state->name, *it);
    const auto* target = transition != nullptr ? controller->FindState(transition->to) : nullptr;
    if (target != nullptr) {
      m_triggers.erase(it);
      Enter(*target, 0.0f);
      return;
    }
  }
}

void Animator::Advance(float seconds) {
  TakeTriggers();
  if (m_state == nullptr)
    return;
  // Replaces a zero or negative length, which would break the division below.
  const float length = m_state->length > 0.0f ? m_state->length : 1e-6f;
  m_normalizedTime += seconds * speed / length;
  if (!m_state->loop && m_normalizedTime >= 1.0f && !m_state->next.empty()) {
    if (const auto* next = controller->FindState(m_state->next)) {
      ApplyPose();  // the finished state's last pose, before the next one takes over
      // The overshoot carries over as seconds: 1.2 of a 0.5 s state leaves 0.1 s, which is 0.4 of
      // a 0.25 s next state.
      const float carried = (m_normalizedTime - 1.0f) * length;
      Enter(*next, next->length > 0.0f ? carried / next->length : 0.0f);
      return;
    }
  }
  ApplyPose();
}

void Animator::ApplyPose() {
  if (m_state == nullptr || !m_state->pose)
    return;
  float time = m_normalizedTime;
  // A looping time of 2.25 poses at 0.25; a non-looping one holds at 1. m_normalizedTime itself is
  // not wrapped.
  time = m_state->loop ? time - std::floor(time) : std::min(time, 1.0f);
  m_state->pose(GetGameObject(), time);
}

void Animator::OnEnable() {
  // Triggers set before the object was shown do not carry into the new run.
  m_triggers.clear();
  if (controller) {
    if (const auto* state = controller->DefaultState())
      Enter(*state, 0.0f);
  }
}

void Animator::Update() {
  const engine::Time& time = engine::Engine::Current().GetTime();
  Advance(unscaledTime ? time.UnscaledDeltaTime() : time.DeltaTime());
}

}  // namespace ui
