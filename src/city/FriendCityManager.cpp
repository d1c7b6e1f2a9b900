#include "src/city/FriendCityManager.h"

#include "platform/engine/GameObject.h"

namespace game {

engine::Ref<FriendCityManager> FriendCityManager::s_instance;

void FriendCityManager::Awake() {
  if (s_instance && s_instance.Get() != this) {
    engine::Destroy(&GetGameObject());
    return;
  }
  s_instance = this;
}

void FriendCityManager::OnDestroy() {
  if (s_instance.SameAs(this))
    s_instance.Reset();
}

}  // namespace game
