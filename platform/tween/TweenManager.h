#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenCore.h"

namespace tween {

// Runs the free-standing tweens of one engine in its Tweens phase: game-time tweens by
// the scaled frame time, unscaled ones by real time. Killed tweens leave at the end of
// the pass; tweens created during the pass first move in the next frame.
class TweenManager {
 public:
  explicit TweenManager(engine::Engine& engine);
  TweenManager();
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  static TweenManager* TryCurrent();
  static TweenManager& Current();

  Ease defaultEase = Ease::OutQuad;

  void Add(std::shared_ptr<TweenCore> tween);
  void Update(float scaledDeltaSeconds, float unscaledDeltaSeconds);

  // Kills the tweens whose target is `target`; returns how many.
  int Kill(const void* target, bool complete = false);
  int KillAll(bool complete = false);
  int Complete(const void* target);
  // Tweens that are alive and not inside a sequence.
  size_t ActiveCount() const;

 private:
  void Compact();

  engine::Engine& m_engine;
  engine::Engine::HookId m_hook = 0;
  std::vector<std::shared_ptr<TweenCore>> m_tweens;
  TweenManager* m_previous = nullptr;
};

}  // namespace tween
