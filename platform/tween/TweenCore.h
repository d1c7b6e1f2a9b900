#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <optional>

#include "platform/engine/Object.h"
#include "platform/engine/Owner.h"
#include "platform/tween/AnimationCurve.h"
#include "platform/tween/Ease.h"

namespace tween {

// Frame times are floats, so a sum of frames lands a hair short of a loop's end; positions
// this close to a boundary count as on it.
inline constexpr float kTimeEpsilon = 1e-4f;

// The timing of one tween or sequence: delay, loops, ease, callbacks and its position.
// Subclasses capture start values at startup (lazily, when the tween first plays, so a
// move appended to a sequence starts where the previous one ended) and apply an eased
// fraction. Positions exclude the delay.
class TweenCore {
 public:
  // `{owner, fn}` is skipped once its owner is gone.
  using Callback = engine::Callback<void()>;

  virtual ~TweenCore() = default;

  float duration = 0.0f;
  float delay = 0.0f;
  int loops = 1;  // -1: endless
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::Unset;
  std::optional<AnimationCurve> curve;
  float overshoot = 1.70158f;
  float period = 0.0f;
  bool relative = false;
  bool unscaledTime = false;
  bool autoKill = true;
  const void* target = nullptr;
  Callback onStart, onUpdate, onStepComplete, onComplete, onKill;

  void SetLink(const engine::Owner& owner);
  bool LinkIsDead() const;

  bool IsActive() const { return m_active; }
  bool IsPlaying() const { return m_active && m_playing && !m_complete; }
  bool IsComplete() const { return m_complete; }
  bool HasStarted() const { return m_started; }
  bool InSequence() const { return m_inSequence; }
  float Elapsed() const { return m_full; }
  int CompletedLoops() const;
  // Duration of all loops (infinite for endless loops); the delay is not included.
  float FullDuration() const;

  // Advances a free-standing tween by a frame's time.
  void Update(float deltaSeconds);
  // Moves to a position and runs the update and completion callbacks; true if it completed now.
  bool GotoAndNotify(float fullPosition);
  void Kill(bool complete);
  void Complete();
  void Pause() { m_playing = false; }
  void Play() { m_playing = true; }
  void Restart();

 protected:
  virtual void Startup() {}
  // Applies the eased fraction of loop `loop`; `forward` tells the direction of travel.
  virtual void Apply(float easedFraction, int loop, bool forward) = 0;
  // A restarting loop begins (sequences rewind their children).
  virtual void OnLoopRestart() {}
  virtual void OnKilled() {}

 private:
  friend class SequenceCore;

  bool Goto(float fullPosition);
  void ApplyLoop(int loop, float position, bool forward);
  int LoopOf(float fullPosition) const;
  float EaseAt(float fraction) const;
  void StartIfNeeded();

  std::weak_ptr<engine::ObjectLife> m_link;
  bool m_linked = false;
  bool m_active = true;
  bool m_playing = true;
  bool m_started = false;
  bool m_complete = false;
  bool m_inSequence = false;
  float m_elapsedDelay = 0.0f;
  float m_full = 0.0f;
};

}  // namespace tween
