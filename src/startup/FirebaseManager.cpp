#include "src/startup/FirebaseManager.h"

#include "platform/engine/GameObject.h"
#include "platform/settings/Settings.h"

namespace game {

engine::Ref<FirebaseManager> FirebaseManager::s_instance;

void FirebaseManager::Awake() {
  if (s_instance && s_instance.Get() != this) {
    engine::Destroy(&GetGameObject());
    return;
  }
  s_instance = this;
  m_isDevelopEnv = settings::Settings::Current().GetBool("developer.isDevelopEnv", false);
}

void FirebaseManager::OnDestroy() {
  if (s_instance.SameAs(this))  // identity: a destroyed object reads absent
    s_instance.Reset();
}

}  // namespace game
