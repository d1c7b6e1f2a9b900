/*
 * Turns elapsed time into eased fractions and hands them to a subclass's Apply. Update uses up the
 * delay, then goes through GotoAndNotify to Goto, which starts the tween on its first move, plays
 * the end of each loop it crosses and lands on the new position. Goto raises the start and
 * per-loop callbacks; GotoAndNotify adds the update and completion ones. Callbacks can kill the
 * tween, so Update, Complete and Kill test m_active again before going on.
 */
#include "platform/tween/TweenCore.h"

#include <algorithm>
#include <cmath>

#include "platform/tween/Easing.h"
#include "platform/tween/TweenManager.h"

namespace tween {

void TweenCore::SetLink(const engine::Owner& owner) {
  m_link = owner.Life();
  m_linked = true;
}

bool TweenCore::LinkIsDead() const {
  // An empty weak pointer alone could not tell a tween that was never linked from one whose owner
  // has died.
  if (!m_linked)
    return false;
  auto life = m_link.lock();
  return !life || !life->alive;
}

float TweenCore::FullDuration() const {
  if (loops < 0)
    return std::numeric_limits<float>::infinity();
  return duration * static_cast<float>(std::max(1, loops));
}

int TweenCore::LoopOf(float full) const {
  if (duration <= 0.0f)
    return 0;
  // The very end belongs to the last loop: with 3 loops of 2 s, position 6 gives loop 2, not
  // floor(6 / 2) = 3.
  if (loops >= 0 && full >= FullDuration())
    return std::max(1, loops) - 1;
  return static_cast<int>(std::floor(full / duration));
}

int TweenCore::CompletedLoops() const {
  if (m_complete && loops >= 0)
    return std::max(1, loops);
  return duration > 0.0f ? static_cast<int>(std::floor(m_full / duration)) : 0;
}

float TweenCore::EaseAt(float fraction) const {
  if (curve)
    return curve->Evaluate(fraction);
  Ease resolved = ease;
  if (resolved == Ease::Unset) {
    TweenManager* manager = TweenManager::TryCurrent();
    resolved = manager != nullptr ? manager->defaultEase : Ease::OutQuad;
  }
  return Easing::Evaluate(resolved, fraction, overshoot, period);
}

void TweenCore::ApplyLoop(int loop, float position, bool forward) {
  float local = position;
  // Odd loops run backwards: position 0.5 of a 2 s loop becomes 1.5.
  if (loopType == LoopType::Yoyo && loop % 2 == 1) {
    local = duration - position;
    forward = !forward;
  }
  const float fraction = duration > 0.0f ? std::clamp(local / duration, 0.0f, 1.0f) : 1.0f;
  Apply(EaseAt(fraction), loop, forward);
}

void TweenCore::StartIfNeeded() {
  if (m_started)
    return;
  // Set before the calls, so a move made from onStart does not start the tween twice.
  m_started = true;
  Startup();
  if (onStart)
    onStart();
}

bool TweenCore::Goto(float target) {
  StartIfNeeded();
  const float total = FullDuration();
  target = std::clamp(target, 0.0f, total);
  if (duration <= 0.0f) {
    m_full = 0.0f;
    ApplyLoop(0, 0.0f, true);
    const bool completedNow = !m_complete;
    m_complete = true;
    return completedNow;
  }
  // With duration 1, a target of 0.99995 snaps to 1, so the loop ends in this frame rather than
  // the next.
  const float boundary = std::round(target / duration) * duration;
  if (std::fabs(target - boundary) < kTimeEpsilon)
    target = std::min(boundary, total);
  const bool forward = target >= m_full;
  const int fromLoop = LoopOf(m_full);
  const int toLoop = LoopOf(target);
  // Moving from 0.5 to 2.5 with duration 1 ends loops 0 and 1 here, each with its callback; the
  // final loop's step callback comes from GotoAndNotify.
  for (int loop = fromLoop; forward && loop < toLoop; ++loop) {
    ApplyLoop(loop, duration, true);
    if (onStepComplete)
      onStepComplete();
    if (loopType != LoopType::Yoyo)
      OnLoopRestart();
  }
  for (int loop = fromLoop; !forward && loop > toLoop; --loop)
    ApplyLoop(loop, 0.0f, false);
  m_full = target;
  ApplyLoop(toLoop, target - static_cast<float>(toLoop) * duration, forward);
  const bool reachedEnd = target >= total;
  const bool completedNow = reachedEnd && !m_complete;
  m_complete = reachedEnd;
  return completedNow;
}

bool TweenCore::GotoAndNotify(float fullPosition) {
  const bool completed = Goto(fullPosition);
  if (!m_active)
    return false;
  if (onUpdate)
    onUpdate();
  if (completed) {
    if (onStepComplete)
      onStepComplete();
    if (onComplete)
      onComplete();
  }
  return completed;
}

void TweenCore::Update(float deltaSeconds) {
  if (!m_active || !m_playing || m_inSequence || m_complete)
    return;
  if (LinkIsDead()) {
    Kill(false);
    return;
  }
  if (m_elapsedDelay < delay) {
    m_elapsedDelay += deltaSeconds;
    if (m_elapsedDelay < delay)
      return;
    // Time beyond the delay is kept: delay 0.5, elapsed 0.4 and a frame of 0.2 leave 0.1 for the
    // move.
    deltaSeconds = m_elapsedDelay - delay;
    m_elapsedDelay = delay;
  }
  const bool completed = GotoAndNotify(m_full + deltaSeconds);
  if (completed && autoKill && m_active)
    Kill(false);
}

void TweenCore::Complete() {
  if (!m_active || m_complete)
    return;
  m_elapsedDelay = delay;
  const float end = loops < 0 ? static_cast<float>(LoopOf(m_full) + 1) * duration : FullDuration();
  bool completed = GotoAndNotify(end);
  if (!completed && !m_complete && m_active) {
    // Endless loops complete at the end of the running loop.
    m_complete = true;
    if (onComplete)
      onComplete();
  }
  if (autoKill && m_active && !m_inSequence)
    Kill(false);
}

void TweenCore::Kill(bool complete) {
  if (!m_active || m_inSequence)
    return;
  if (complete)
    Complete();
  // Complete may already have killed the tween through autoKill, and onKill must not run twice.
  if (!m_active)
    return;
  m_active = false;
  OnKilled();
  if (onKill)
    onKill();
}

void TweenCore::Restart() {
  if (!m_active)
    return;
  m_elapsedDelay = 0.0f;
  if (m_started) {
    Goto(0.0f);
    OnLoopRestart();
  }
  // Reset after Goto, which marks a zero-length tween complete. Startup is not repeated, so the
  // captured start values stay.
  m_full = 0.0f;
  m_complete = false;
  m_playing = true;
}

}  // namespace tween
