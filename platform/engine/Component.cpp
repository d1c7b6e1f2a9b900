/*
 * Turns a change of a component's enabled flag into a change notice and an engine sync, which in
 * turn delivers OnEnable or OnDisable.
 */
#include "platform/engine/Component.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace engine {

Component::Component() = default;

Component::~Component() = default;

void Component::SetEnabled(bool enabled) {
  if (m_enabled == enabled)
    return;
  m_enabled = enabled;
  // Before it is attached, a component just stores the flag.
  if (m_gameObject != nullptr) {
    m_gameObject->NotifyChanged();
    if (Engine* engine = Engine::TryCurrent())
      engine->SyncComponent(*this);
  }
}

bool Component::IsActiveAndEnabled() const {
  return IsAlive() && m_enabled && m_gameObject != nullptr && m_gameObject->ActiveInHierarchy();
}

}  // namespace engine
