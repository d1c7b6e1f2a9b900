#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/engine/Clock.h"
#include "platform/engine/Component.h"
#include "platform/engine/Device.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/Random.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Scheduler.h"
#include "platform/engine/Time.h"

namespace engine {

class Component;
class GameObject;
class SceneManager;

// Points in the frame where other platform layers plug in their work.
enum class FramePhase { Pump, Tweens, Layout, Draw };

// The frame loop and the owner of everything that lives for one run: time, clocks,
// scenes, the task scheduler, the main-thread queue and the random source.
// Exactly one engine is current at a time.
class Engine {
 public:
  struct Options {
    std::shared_ptr<Clock> clock;    // default: the system clock
    std::shared_ptr<Device> device;  // default: the system device
    uint32_t randomSeed = 0;         // 0: seeded from the clock
  };

  Engine();
  explicit Engine(Options options);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static Engine* TryCurrent();

  // One frame whose real elapsed time is measured on the clock since the last frame.
  void RunFrame();
  // One frame with the given real elapsed time.
  void RunFrame(double realDeltaMs);

  Time& GetTime() { return m_time; }
  SceneManager& Scenes() { return *m_scenes; }
  Scheduler& GetScheduler() { return m_scheduler; }
  MainThreadQueue& MainThread() { return m_mainThread; }
  Random& GetRandom() { return m_random; }
  Clock& GetClock() { return *m_clock; }
  Device& GetDevice() { return *m_device; }

  using HookId = uint64_t;
  HookId AddPhaseHook(FramePhase phase, std::function<void()> hook);
  void RemovePhaseHook(HookId id);

  void SetApplicationPaused(bool paused);
  void SetApplicationFocused(bool focused);
  bool IsApplicationPaused() const { return m_paused; }

  void RequestQuit() { m_quitRequested = true; }
  bool QuitRequested() const { return m_quitRequested; }

  size_t LiveComponentCount() const { return m_liveComponents; }

  // Life-cycle plumbing for GameObject, Scene and the scene manager.
  void RegisterComponent(Component& component);
  void SyncTree(GameObject& root);
  void SyncComponent(Component& component);
  void RequestDestroy(Object& object);
  // While a scene or a prefab is being built, components wait to wake until the build ends.
  void BeginBuild();
  void EndBuild(const std::vector<GameObject*>& roots);
  bool IsBuilding() const { return m_buildDepth > 0; }
  // Runs OnDisable/OnDestroy of a tree and frees it now (scene unload).
  void DestroyImmediate(GameObject& object);

 private:
  static void MarkTreeDead(GameObject& object);
  void SyncObject(GameObject& object);
  void RunStarts();
  void RunFixedUpdates();
  void RunFrameHook(FrameHook hook);
  void RunHooks(FramePhase phase);
  void Reap();
  void ReapObject(Object& object);
  void NotifyDestroyed(GameObject& object);
  void NotifyDestroyed(Component& component);
  void FreeObject(Object& object);
  void CompactComponents();
  template <typename Visit>
  static void ForEachActive(const std::vector<Component*>& list, Visit visit);

  std::shared_ptr<Clock> m_clock;
  std::shared_ptr<Device> m_device;
  Time m_time;
  Scheduler m_scheduler;
  MainThreadQueue m_mainThread;
  Random m_random;
  std::unique_ptr<SceneManager> m_scenes;

  std::vector<Component*> m_components;  // creation order; null where reaped
  // The components whose type overrides a per-frame hook, in the same order.
  std::vector<Component*> m_frameComponents;
  size_t m_liveFrameComponents = 0;
  size_t m_liveComponents = 0;
  std::vector<Ref<Component>> m_pendingStart;
  std::vector<Ref<Component>> m_startBuffer;
  struct Doomed {
    Object* object;
    std::shared_ptr<ObjectLife> life;
  };
  std::vector<Doomed> m_doomed;
  std::vector<Ref<GameObject>> m_buildTouched;
  int m_buildDepth = 0;

  struct Hook {
    HookId id;
    FramePhase phase;
    std::function<void()> run;
    bool removed = false;
  };
  // Shared so that a hook that removes itself (or adds one) mid-walk stays alive until the
  // walk is past it; the walk's snapshot buffer is kept between frames.
  std::vector<std::shared_ptr<Hook>> m_hooks;
  std::vector<std::shared_ptr<Hook>> m_hookBuffer;
  HookId m_lastHookId = 0;

  double m_lastFrameMs = -1.0;
  double m_fixedAccumulatorMs = 0.0;
  bool m_paused = false;
  bool m_quitRequested = false;
  Engine* m_previous = nullptr;
};

}  // namespace engine
