/*
 * Forwards the handle's settings and controls to the shared core. Each call checks for an empty
 * handle first, and the setters return the handle either way, so a chain on an empty one runs
 * through and changes nothing. Since copies share the core, a setting made through one shows in
 * the others.
 */
#include "platform/tween/Tween.h"

namespace tween {

float Tween::Duration(bool includeLoops) const {
  if (!m_core)
    return 0.0f;
  return includeLoops ? m_core->FullDuration() : m_core->duration;
}

Tween& Tween::SetEase(Ease ease, float overshootOrAmplitude, float period) {
  if (m_core) {
    m_core->ease = ease;
    // Drops a curve set earlier, so that the last SetEase call wins.
    m_core->curve.reset();
    m_core->overshoot = overshootOrAmplitude;
    m_core->period = period;
  }
  return *this;
}

Tween& Tween::SetEase(AnimationCurve curve) {
  if (m_core)
    m_core->curve = std::move(curve);
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  // Negative input becomes 0, and so does NaN, which fails the comparison.
  if (m_core)
    m_core->delay = seconds > 0.0f ? seconds : 0.0f;
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (m_core) {
    // Other negative counts become -1 and 0 becomes 1: SetLoops(-5) loops for ever, SetLoops(0)
    // plays once.
    m_core->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    m_core->loopType = type;
  }
  return *this;
}

Tween& Tween::SetRelative(bool relative) {
  if (m_core)
    m_core->relative = relative;
  return *this;
}

Tween& Tween::SetUpdate(bool unscaledTime) {
  if (m_core)
    m_core->unscaledTime = unscaledTime;
  return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
  if (m_core)
    m_core->autoKill = autoKill;
  return *this;
}

Tween& Tween::SetTarget(const void* target) {
  if (m_core)
    m_core->target = target;
  return *this;
}

Tween& Tween::SetLink(const engine::Owner& owner) {
  if (m_core)
    m_core->SetLink(owner);
  return *this;
}

Tween& Tween::OnStart(TweenCore::Callback callback) {
  if (m_core)
    m_core->onStart = std::move(callback);
  return *this;
}

Tween& Tween::OnUpdate(TweenCore::Callback callback) {
  if (m_core)
    m_core->onUpdate = std::move(callback);
  return *this;
}

Tween& Tween::OnStepComplete(TweenCore::Callback callback) {
  if (m_core)
    m_core->onStepComplete = std::move(callback);
  return *this;
}

Tween& Tween::OnComplete(TweenCore::Callback callback) {
  if (m_core)
    m_core->onComplete = std::move(callback);
  return *this;
}

Tween& Tween::OnKill(TweenCore::Callback callback) {
  if (m_core)
    m_core->onKill = std::move(callback);
  return *this;
}

void Tween::Kill(bool complete) const {
  if (m_core)
    m_core->Kill(complete);
}

void Tween::Complete() const {
  if (m_core)
    m_core->Complete();
}

void Tween::Pause() const {
  if (m_core)
    m_core->Pause();
}

void Tween::Play() const {
  if (m_core)
    m_core->Play();
}

void Tween::Restart() const {
  if (m_core)
    m_core->Restart();
}

// The condition holds its own share of the core, so the wait outlives the handle. An empty handle
// meets it at once; a paused tween keeps it waiting until the tween completes or is killed.
engine::WaitAwaiter Tween::AwaitCompletion() const {
  std::shared_ptr<TweenCore> core = m_core;
  return engine::WaitUntil([core] { return !core || !core->IsActive() || core->IsComplete(); });
}

}  // namespace tween
