#include "src/city/MyCityManager.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

namespace game {

engine::Ref<MyCityManager> MyCityManager::s_instance;

void MyCityManager::Awake() {
  if (s_instance && s_instance.Get() != this) {
    engine::Destroy(&GetGameObject());
    return;
  }
  s_instance = this;
}

void MyCityManager::OnDestroy() {
  if (s_instance.SameAs(this))
    s_instance.Reset();
}

std::shared_ptr<const render::Sprite> MyCityManager::ScaffoldFor(int level) const {
  if (level < 1 || level > 3 || static_cast<size_t>(level) > BuildingImage.size())
    return nullptr;
  return BuildingImage[static_cast<size_t>(level - 1)];
}

}  // namespace game
