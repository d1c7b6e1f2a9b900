#pragma once

#include "platform/engine/Object.h"

namespace engine {

class GameObject;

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

  GameObject* m_gameObject = nullptr;
  bool m_enabled = true;
  bool m_awoken = false;
  bool m_started = false;
  bool m_enabledCalled = false;  // OnEnable delivered and not yet matched by OnDisable
  bool m_destroyed = false;      // OnDestroy delivered
  size_t m_engineIndex = 0;      // slot in the engine's component list
};

}  // namespace engine
