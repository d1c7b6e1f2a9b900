#pragma once

#include <cstdint>
#include <type_traits>

#include "platform/engine/Object.h"

namespace engine {

class GameObject;
template <typename T>
struct FrameHooksOf;

// The per-frame hooks a component type overrides; the engine visits a component only for
// those, so a scene of mostly static objects costs nothing per frame.
enum FrameHook : uint8_t {
  kUpdateHook = 1,
  kLateUpdateHook = 2,
  kFixedUpdateHook = 4,
};

// Base of scene behaviour. The engine calls the hooks in the usual order:
// Awake when the object is first active, OnEnable/OnDisable on changes only,
// Start once before the first Update, then Update/LateUpdate/FixedUpdate each
// frame while enabled and active, OnDestroy when reaped (only if it woke).
class Component : public Object {
 public:
  Component();
  ~Component() override;

  GameObject& GetGameObject() const { return *m_gameObject; }
  GameObject* gameObject() const { return m_gameObject; }

  bool IsEnabled() const { return m_enabled; }
  void SetEnabled(bool enabled);
  // Enabled, on an object active in the hierarchy, and not destroyed.
  bool IsActiveAndEnabled() const;

  bool HasAwoken() const { return m_awoken; }
  bool HasStarted() const { return m_started; }

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}

 private:
  friend class GameObject;
  friend class Engine;
  friend class ComponentRunner;
  template <typename T>
  friend struct FrameHooksOf;

  GameObject* m_gameObject = nullptr;
  bool m_enabled = true;
  bool m_awoken = false;
  bool m_started = false;
  bool m_enabledCalled = false;  // OnEnable delivered and not yet matched by OnDisable
  bool m_destroyed = false;      // OnDestroy delivered
  size_t m_engineIndex = 0;      // slot in the engine's component list
  size_t m_frameIndex = 0;       // slot in the engine's per-frame list, when it has hooks
  uint8_t m_frameHooks = 0;      // FrameHook bits of the run-time type
};

// Worked out from the type at AddComponent. A hook found on T with Component's own
// signature is the empty default; one declared below Component is an override, and when
// that declaration is not public it is out of reach here, which says the same.
template <typename T>
struct FrameHooksOf {
  using Hook = void (Component::*)();
  static constexpr uint8_t Value() {
    uint8_t hooks = 0;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::Update), Hook>; })
      hooks |= kUpdateHook;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::LateUpdate), Hook>; })
      hooks |= kLateUpdateHook;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::FixedUpdate), Hook>; })
      hooks |= kFixedUpdateHook;
    return hooks;
  }
};

}  // namespace engine
