#pragma once

#include <functional>
#include <memory>

#include "platform/engine/Object.h"
#include "platform/engine/WaitAwaiter.h"
#include "platform/tween/AnimationCurve.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenCore.h"

namespace tween {

// A handle to a tween or sequence: settings chain (`DoMove(...).SetEase(...).OnComplete(...)`)
// and control. Copies refer to the same tween; an empty handle ignores every call.
// A tween plays from the frame it is created, unless paused.
class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<TweenCore> core) : m_core(std::move(core)) {}

  bool IsValid() const { return static_cast<bool>(m_core); }
  bool IsActive() const { return m_core && m_core->IsActive(); }
  bool IsPlaying() const { return m_core && m_core->IsPlaying(); }
  bool IsComplete() const { return m_core && m_core->IsComplete(); }
  float Duration(bool includeLoops = true) const;
  float Elapsed() const { return m_core ? m_core->Elapsed() : 0.0f; }
  int CompletedLoops() const { return m_core ? m_core->CompletedLoops() : 0; }

  Tween& SetEase(Ease ease, float overshootOrAmplitude = 1.70158f, float period = 0.0f);
  Tween& SetEase(AnimationCurve curve);
  Tween& SetDelay(float seconds);
  // -1 loops for ever.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  Tween& SetRelative(bool relative = true);
  // True: unscaled (real) time, running while the game's time scale is 0.
  Tween& SetUpdate(bool unscaledTime);
  Tween& SetAutoKill(bool autoKill);
  Tween& SetTarget(const void* target);
  // Killed (without completing) once `owner` (an object or a Lifetime) is gone.
  Tween& SetLink(const engine::Owner& owner);

  // Each takes a bare callback or `{owner, callback}`, skipped once the owner is gone.
  Tween& OnStart(TweenCore::Callback callback);
  Tween& OnUpdate(TweenCore::Callback callback);
  Tween& OnStepComplete(TweenCore::Callback callback);
  Tween& OnComplete(TweenCore::Callback callback);
  Tween& OnKill(TweenCore::Callback callback);

  // Without `complete` the values stay where they are; with it they jump to the end first
  // and the completion callbacks run.
  void Kill(bool complete = false) const;
  void Complete() const;
  void Pause() const;
  void Play() const;
  void Restart() const;

  // Resumes the awaiting task once the tween has completed or was killed (it is checked
  // at once and then once per frame).
  engine::WaitAwaiter AwaitCompletion() const;

  TweenCore* Core() const { return m_core.get(); }
  const std::shared_ptr<TweenCore>& Shared() const { return m_core; }

 protected:
  std::shared_ptr<TweenCore> m_core;
};

}  // namespace tween
