/*
 * Drives each frame through a fixed series of phases and takes components from registration to
 * release. Changes of active or enabled state arrive at SyncComponent, which compares them with
 * the flags kept on the component and calls the hooks that are due. Destruction has two steps:
 * RequestDestroy marks objects dead and queues them, then Reap delivers the last hooks and frees
 * the memory at the end of the frame. Component lists hold raw pointers whose slots are nulled on
 * release and compacted later, so a walk in progress keeps its indexes.
 */
#include "platform/engine/Engine.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"

namespace engine {

namespace {

Engine* g_current = nullptr;
constexpr int kMaxReapPasses = 16;

// Keeps an exception inside the hook that threw it, so the other components and the rest of the
// frame still run. typeid on the reference names the run-time type.
template <typename Call>
void Guarded(Component& component, const char* hook, Call call) {
  try {
    call();
  } catch (const std::exception& error) {
    Log::Error(std::string(hook) + " of " + typeid(component).name() + " on \"" +
               component.GetGameObject().GetName() + "\" threw: " + error.what());
  } catch (...) {
    Log::Error(std::string(hook) + " of " + typeid(component).name() +
               " threw a non-standard exception");
  }
}

uint32_t SeedFromClock(const Clock& clock) {
  return static_cast<uint32_t>(clock.UtcNowMs() ^ (clock.UtcNowMs() >> 32));
}

}  // namespace

Engine::Engine() : Engine(Options{}) {}

// The clock must be set before the random source, which may take its seed from it; the member
// order in the class ensures this. The engine becomes current only in the body, after the scene
// manager is built.
Engine::Engine(Options options)
    : m_clock(options.clock ? std::move(options.clock) : std::make_shared<SystemClock>()),
      m_device(options.device ? std::move(options.device) : std::make_shared<SystemDevice>()),
      m_random(options.randomSeed != 0 ? options.randomSeed : SeedFromClock(*m_clock)),
      m_scenes(std::make_unique<SceneManager>(*this)),
      m_previous(g_current) {
  g_current = this;
}

// Scenes unload while this engine is still current, so OnDisable and OnDestroy can reach it
// through Current(). The second DestroyAll clears tasks that those hooks may have scheduled.
Engine::~Engine() {
  m_scheduler.DestroyAll();
  m_scenes->UnloadAll();
  m_scheduler.DestroyAll();
  m_scenes.reset();
  if (g_current == this)
    g_current = m_previous;
}

Engine& Engine::Current() {
  if (g_current == nullptr)
    throw std::logic_error("no engine is running");
  return *g_current;
}

Engine* Engine::TryCurrent() {
  return g_current;
}

void Engine::RunFrame() {
  const double now = m_clock->MonotonicMs();
  // The negative start value marks the first frame, which gets a delta of 0 instead of the clock's
  // whole reading.
  const double delta = m_lastFrameMs < 0.0 ? 0.0 : now - m_lastFrameMs;
  m_lastFrameMs = now;
  RunFrame(delta);
}

// The order matters: queued main-thread work and scene updates come before RunStarts, so
// components they enable can start in this same frame. Starts precede both kinds of update, which
// skip a component that has not started. Reap is last, so an object destroyed earlier in the frame
// stays in memory until the phases are done.
void Engine::RunFrame(double realDeltaMs) {
  m_time.Advance(std::max(0.0, realDeltaMs));
  m_mainThread.Drain();
  RunHooks(FramePhase::Pump);
  m_scenes->Update();
  RunStarts();
  RunFixedUpdates();
  RunFrameHook(kUpdateHook);
  m_scheduler.RunDue(m_time);
  RunHooks(FramePhase::Tweens);
  RunFrameHook(kLateUpdateHook);
  RunHooks(FramePhase::Layout);
  RunHooks(FramePhase::Draw);
  m_scheduler.RunEndOfFrame(m_time);
  Reap();
}

Engine::HookId Engine::AddPhaseHook(FramePhase phase, std::function<void()> hook) {
  m_hooks.push_back(std::make_shared<Hook>(Hook{++m_lastHookId, phase, std::move(hook)}));
  return m_lastHookId;
}

void Engine::RemovePhaseHook(HookId id) {
  std::erase_if(m_hooks, [id](const std::shared_ptr<Hook>& hook) {
    if (hook->id != id)
      return false;
    // Erasing alone would not stop a walk already under way, since its snapshot shares this entry;
    // the flag does.
    hook->removed = true;
    return true;
  });
}

void Engine::RunHooks(FramePhase phase) {
  // Hooks added during the walk wait for the next frame; removed ones are skipped, as their
  // owners may be gone. A nested walk (a hook running a frame) takes a fresh buffer.
  std::vector<std::shared_ptr<Hook>> snapshot = std::move(m_hookBuffer);
  snapshot.assign(m_hooks.begin(), m_hooks.end());
  for (const auto& hook : snapshot) {
    if (hook->phase != phase || hook->removed)
      continue;
    try {
      hook->run();
    } catch (const std::exception& error) {
      Log::Error(std::string("frame hook threw: ") + error.what());
    }
  }
  snapshot.clear();
  // Hands the cleared vector back so its capacity serves the next walk.
  m_hookBuffer = std::move(snapshot);
}

template <typename Visit>
void Engine::ForEachActive(const std::vector<Component*>& list, Visit visit) {
  // Components added during the walk are past `count`; reaped ones are null only after it.
  const size_t count = list.size();
  // Uses an index because a hook that adds a component can reallocate the list and would
  // invalidate iterators.
  for (size_t i = 0; i < count; ++i) {
    Component* component = list[i];
    // Tests m_enabledCalled, not m_enabled, so visits fall between the delivery of OnEnable and
    // that of OnDisable.
    if (component == nullptr || !component->IsAlive() || !component->m_enabledCalled)
      continue;
    visit(*component);
  }
}

void Engine::RunFrameHook(FrameHook hook) {
  const char* name = hook == kUpdateHook ? "Update" : "LateUpdate";
  ForEachActive(m_frameComponents, [&](Component& component) {
    if (!component.m_started || (component.m_frameHooks & hook) == 0)
      return;
    if (hook == kUpdateHook)
      Guarded(component, name, [&] { component.Update(); });
    else
      Guarded(component, name, [&] { component.LateUpdate(); });
  });
}

void Engine::RunFixedUpdates() {
  // Rounds to whole microseconds to remove float error: 0.02f widens to about 0.01999999955, which
  // becomes 20000 microseconds and so exactly 20 ms.
  const double stepMs = std::round(static_cast<double>(m_time.FixedDeltaTime()) * 1e6) / 1e3;
  const double maxMs = static_cast<double>(m_time.MaximumDeltaTime()) * 1000.0;
  // The cap bounds the catch-up after a long frame; time beyond it is dropped. With a 20 ms step
  // and a 100 ms cap, a 500 ms frame runs 5 steps, not 25.
  m_fixedAccumulatorMs = std::min(m_fixedAccumulatorMs + m_time.DeltaTime() * 1000.0, maxMs);
  // Unused time carries over: 50 ms at a 20 ms step runs twice and leaves 10 ms. The small
  // tolerance keeps a sum that falls just short through rounding from losing its step.
  while (m_fixedAccumulatorMs + 1e-9 >= stepMs) {
    m_fixedAccumulatorMs -= stepMs;
    ForEachActive(m_frameComponents, [&](Component& component) {
      if (!component.m_started || (component.m_frameHooks & kFixedUpdateHook) == 0)
        return;
      Guarded(component, "FixedUpdate", [&] { component.FixedUpdate(); });
    });
  }
}

void Engine::RunStarts() {
  // Swapped with a kept buffer: components enabled by a Start queue for the next frame.
  std::vector<Ref<Component>> pending = std::move(m_startBuffer);
  pending.swap(m_pendingStart);
  for (auto& ref : pending) {
    Component* component = ref.Get();
    // A component disabled before its Start is dropped here and queued again by SyncComponent when
    // next enabled. One toggled off and on may be queued twice; m_started stops the second call.
    if (component == nullptr || component->m_started || !component->m_enabledCalled)
      continue;
    component->m_started = true;
    Guarded(*component, "Start", [&] { component->Start(); });
  }
  pending.clear();
  m_startBuffer = std::move(pending);
}

void Engine::SetApplicationPaused(bool paused) {
  // Stored before the hooks run, so a hook that asks IsApplicationPaused sees the new state.
  m_paused = paused;
  ForEachActive(m_components, [&](Component& component) {
    Guarded(component, "OnApplicationPause", [&] { component.OnApplicationPause(paused); });
  });
}

void Engine::SetApplicationFocused(bool focused) {
  ForEachActive(m_components, [&](Component& component) {
    Guarded(component, "OnApplicationFocus", [&] { component.OnApplicationFocus(focused); });
  });
}

// Records the component's slot in each list so FreeObject can clear it without a search. Outside a
// build it may run Awake and OnEnable before returning.
void Engine::RegisterComponent(Component& component) {
  component.m_engineIndex = m_components.size();
  m_components.push_back(&component);
  if (component.m_frameHooks != 0) {
    component.m_frameIndex = m_frameComponents.size();
    m_frameComponents.push_back(&component);
    ++m_liveFrameComponents;
  }
  ++m_liveComponents;
  if (IsBuilding()) {
    GameObject* owner = component.gameObject();
    // Comparing with the last entry drops only adjacent repeats. Other repeats do no harm, as
    // SyncComponent acts on differences alone.
    if (m_buildTouched.empty() || m_buildTouched.back().Get() != owner) {
      m_buildTouched.emplace_back(owner);
    }
    return;
  }
  SyncComponent(component);
}

// Brings the delivered hooks in line with the current state, and does nothing when they already
// agree. Each flag is set before its hook runs, so a hook that toggles its own component can
// re-enter here without a second Awake or an unmatched OnEnable.
void Engine::SyncComponent(Component& component) {
  GameObject& object = component.GetGameObject();
  auto live = [&] { return component.IsAlive() && object.IsAlive() && object.ActiveInHierarchy(); };
  if (live() && !component.m_awoken && !IsBuilding()) {
    component.m_awoken = true;
    Guarded(component, "Awake", [&] { component.Awake(); });
  }
  // Checks live() again because Awake may have deactivated or destroyed the object.
  const bool shouldEnable = component.m_awoken && live() && component.m_enabled;
  if (shouldEnable && !component.m_enabledCalled) {
    component.m_enabledCalled = true;
    if (!component.m_started)
      m_pendingStart.emplace_back(&component);
    Guarded(component, "OnEnable", [&] { component.OnEnable(); });
  } else if (!shouldEnable && component.m_enabledCalled) {
    component.m_enabledCalled = false;
    Guarded(component, "OnDisable", [&] { component.OnDisable(); });
  }
}

void Engine::SyncObject(GameObject& object) {
  // Walks a copy, since a hook may add components to this object and reallocate its list.
  std::vector<Component*> components;
  components.reserve(object.m_components.size());
  for (const auto& component : object.m_components)
    components.push_back(component.get());
  for (Component* component : components)
    SyncComponent(*component);
}

void Engine::SyncTree(GameObject& root) {
  if (!root.IsAlive())
    return;
  SyncObject(root);
  std::vector<Ref<GameObject>> children;
  children.reserve(root.m_children.size());
  for (const auto& child : root.m_children)
    children.emplace_back(child.get());
  for (auto& child : children) {
    // A hook run for an earlier sibling may have destroyed this child or moved it to another
    // parent, where SetParent syncs it itself.
    if (GameObject* live = child.Get(); live != nullptr && live->GetParent() == &root) {
      SyncTree(*live);
    }
  }
}

void Engine::BeginBuild() {
  ++m_buildDepth;
}

void Engine::EndBuild(const std::vector<GameObject*>& roots) {
  if (m_buildDepth > 0)
    --m_buildDepth;
  // Only the outermost build wakes anything. Objects from nested builds were noted in
  // m_buildTouched and are synced below.
  if (m_buildDepth > 0)
    return;
  // Held as refs because an Awake in one tree may destroy another root.
  std::vector<Ref<GameObject>> rootRefs(roots.begin(), roots.end());
  auto touched = std::move(m_buildTouched);
  m_buildTouched.clear();
  for (auto& root : rootRefs) {
    if (GameObject* live = root.Get())
      SyncTree(*live);
  }
  // Objects built outside the given trees (a builder that reached elsewhere).
  for (auto& object : touched) {
    if (GameObject* live = object.Get())
      SyncObject(*live);
  }
}

void Engine::MarkTreeDead(GameObject& object) {
  object.MarkDead();
  for (const auto& component : object.m_components)
    component->MarkDead();
  for (const auto& child : object.m_children)
    MarkTreeDead(*child);
}

void Engine::RequestDestroy(Object& object) {
  // A repeated request is ignored, as is one for a part of a tree already marked dead.
  if (!object.IsAlive())
    return;
  // The whole tree reads absent at once; it is reaped from its top at the end of the frame.
  if (auto* gameObject = dynamic_cast<GameObject*>(&object)) {
    MarkTreeDead(*gameObject);
    gameObject->NotifyChanged();
  } else {
    object.MarkDead();
    if (GameObject* owner = static_cast<Component&>(object).gameObject())
      owner->NotifyChanged();
  }
  // The shared life record lets Reap learn that the object was freed without touching its pointer.
  m_doomed.push_back({&object, object.Life()});
}

void Engine::NotifyDestroyed(Component& component) {
  // A component can be doomed by itself and again through its object, so this flag keeps the final
  // hooks to one delivery.
  if (component.m_destroyed)
    return;
  component.m_destroyed = true;
  if (component.m_enabledCalled) {
    component.m_enabledCalled = false;
    Guarded(component, "OnDisable", [&] { component.OnDisable(); });
  }
  // OnDestroy is paired with Awake; a component that never woke goes silently.
  if (component.m_awoken)
    Guarded(component, "OnDestroy", [&] { component.OnDestroy(); });
}

void Engine::NotifyDestroyed(GameObject& object) {
  std::vector<Component*> components;
  for (const auto& component : object.m_components)
    components.push_back(component.get());
  for (Component* component : components)
    NotifyDestroyed(*component);
  std::vector<GameObject*> children;
  for (const auto& child : object.m_children)
    children.push_back(child.get());
  for (GameObject* child : children)
    NotifyDestroyed(*child);
}

void Engine::FreeObject(Object& object) {
  auto unregister = [this](Component& component) {
    if (component.m_engineIndex < m_components.size() &&
        m_components[component.m_engineIndex] == &component) {
      // Nulls the slot instead of erasing it, so the indexes stored in the other components stay
      // right.
      m_components[component.m_engineIndex] = nullptr;
      --m_liveComponents;
    }
    if (component.m_frameHooks != 0 && component.m_frameIndex < m_frameComponents.size() &&
        m_frameComponents[component.m_frameIndex] == &component) {
      m_frameComponents[component.m_frameIndex] = nullptr;
      --m_liveFrameComponents;
    }
  };
  if (auto* component = dynamic_cast<Component*>(&object)) {
    unregister(*component);
    GameObject& owner = component->GetGameObject();
    std::erase_if(owner.m_components,
                  [component](const auto& owned) { return owned.get() == component; });
    return;
  }
  auto& gameObject = static_cast<GameObject&>(object);
  // Every component in the tree must leave the engine's lists before the top object is deleted, or
  // the lists would keep dangling pointers.
  std::vector<GameObject*> stack{&gameObject};
  while (!stack.empty()) {
    GameObject* node = stack.back();
    stack.pop_back();
    for (const auto& component : node->m_components)
      unregister(*component);
    for (const auto& child : node->m_children)
      stack.push_back(child.get());
  }
  auto owned = gameObject.DetachFromOwner();
  owned.reset();
}

void Engine::ReapObject(Object& object) {
  if (auto* component = dynamic_cast<Component*>(&object)) {
    NotifyDestroyed(*component);
  } else {
    NotifyDestroyed(static_cast<GameObject&>(object));
  }
  FreeObject(object);
}

// The queue entry made by RequestDestroy stays behind; Reap passes over it once its life record
// reads freed.
void Engine::DestroyImmediate(GameObject& object) {
  if (object.IsAlive())
    RequestDestroy(object);
  NotifyDestroyed(object);
  FreeObject(object);
}

void Engine::Reap() {
  // Each pass takes the whole queue, and objects doomed by an OnDestroy land in the next pass. The
  // limit stops hooks that keep destroying new objects from holding the frame forever.
  for (int pass = 0; pass < kMaxReapPasses && !m_doomed.empty(); ++pass) {
    auto doomed = std::move(m_doomed);
    m_doomed.clear();
    for (auto& entry : doomed) {
      // Freeing a parent earlier in the pass may already have freed this entry.
      if (!entry.life->freed)
        ReapObject(*entry.object);
    }
  }
  if (!m_doomed.empty())
    Log::Warning("objects destroyed while reaping wait for the next frame");
  m_scheduler.ReapDead();
  CompactComponents();
}

void Engine::CompactComponents() {
  // Compacts only when at least half the slots are empty: 64 slots with 32 live are packed, with
  // 33 they are not. Creation order is kept, and the stored indexes must be rewritten with it.
  if (m_components.size() >= 64 && m_liveComponents * 2 <= m_components.size()) {
    std::erase(m_components, nullptr);
    for (size_t i = 0; i < m_components.size(); ++i)
      m_components[i]->m_engineIndex = i;
  }
  if (m_frameComponents.size() < 64 || m_liveFrameComponents * 2 > m_frameComponents.size())
    return;
  std::erase(m_frameComponents, nullptr);
  for (size_t i = 0; i < m_frameComponents.size(); ++i)
    m_frameComponents[i]->m_frameIndex = i;
}

}  // namespace engine
