/*
 * Keeps a list of tweens and moves them from an engine phase hook. Add appends, Update walks the
 * list and then compacts it, and the bulk calls work on a snapshot. Managers stack through
 * g_current: a new one takes over, and destroying it while it is current brings back the one
 * before.
 */
#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <stdexcept>

namespace tween {

namespace {

TweenManager* g_current = nullptr;

}  // namespace

TweenManager::TweenManager() : TweenManager(engine::Engine::Current()) {}

TweenManager::TweenManager(engine::Engine& engine) : m_engine(engine), m_previous(g_current) {
  g_current = this;
  m_hook = engine.AddPhaseHook(engine::FramePhase::Tweens, [this] {
    const engine::Time& time = m_engine.GetTime();
    Update(time.DeltaTime(), time.UnscaledDeltaTime());
  });
}

TweenManager::~TweenManager() {
  // The hook captures this, so it has to go before the object does.
  m_engine.RemovePhaseHook(m_hook);
  if (g_current == this)
    g_current = m_previous;
}

TweenManager* TweenManager::TryCurrent() {
  return g_current;
}

TweenManager& TweenManager::Current() {
  if (g_current == nullptr)
    throw std::logic_error("no tween manager is running");
  return *g_current;
}

void TweenManager::Add(std::shared_ptr<TweenCore> tween) {
  if (tween)
    m_tweens.push_back(std::move(tween));
}

void TweenManager::Update(float scaledDeltaSeconds, float unscaledDeltaSeconds) {
  // Index walk: callbacks may add tweens (they wait for the next pass) or kill any.
  const size_t count = m_tweens.size();
  for (size_t i = 0; i < count; ++i) {
    // Stays valid if a callback's Add reallocates the vector: the tween itself does not move, and
    // entries are erased only in Compact.
    TweenCore* tween = m_tweens[i].get();
    if (!tween->IsActive() || tween->InSequence())
      continue;
    tween->Update(tween->unscaledTime ? unscaledDeltaSeconds : scaledDeltaSeconds);
  }
  Compact();
}

void TweenManager::Compact() {
  std::erase_if(m_tweens, [](const std::shared_ptr<TweenCore>& tween) {
    return !tween->IsActive() || tween->InSequence();
  });
}

int TweenManager::Kill(const void* target, bool complete) {
  int killed = 0;
  // Callbacks run by Kill may add tweens, which could invalidate a walk over m_tweens; the copy
  // also keeps each tween alive. Tweens added meanwhile are not killed.
  const auto snapshot = m_tweens;
  for (const auto& tween : snapshot) {
    if (tween->target == target && tween->IsActive() && !tween->InSequence()) {
      tween->Kill(complete);
      ++killed;
    }
  }
  return killed;
}

int TweenManager::KillAll(bool complete) {
  int killed = 0;
  const auto snapshot = m_tweens;
  for (const auto& tween : snapshot) {
    // Tested per tween, since an earlier callback may have killed this one; it is then not
    // counted.
    if (tween->IsActive() && !tween->InSequence()) {
      tween->Kill(complete);
      ++killed;
    }
  }
  return killed;
}

int TweenManager::Complete(const void* target) {
  int completed = 0;
  const auto snapshot = m_tweens;
  for (const auto& tween : snapshot) {
    if (tween->target == target && tween->IsActive() && !tween->InSequence()) {
      tween->Complete();
      ++completed;
    }
  }
  return completed;
}

size_t TweenManager::ActiveCount() const {
  // Killed tweens can stay in the list until Compact, so its size may be too high.
  return static_cast<size_t>(std::count_if(m_tweens.begin(), m_tweens.end(), [](const auto& tween) {
    return tween->IsActive() && !tween->InSequence();
  }));
}

}  // namespace tween
