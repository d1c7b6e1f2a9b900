#include "src/startup/GameManager.h"

#include "platform/engine/GameObject.h"

namespace game {

engine::Ref<GameManager> GameManager::s_instance;

void GameManager::Awake() {
  if (s_instance && s_instance.Get() != this) {
    engine::Destroy(&GetGameObject());
    return;
  }
  s_instance = this;
}

void GameManager::OnDestroy() {
  InGame = false;
  if (s_instance.SameAs(this))
    s_instance.Reset();
}

}  // namespace game
