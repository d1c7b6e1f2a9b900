/*
 * Keeps one city manager per scene reachable through a static reference and holds pictures that
 * load in the background. Awake claims the reference or destroys a duplicate, and OnDestroy gives
 * it up again. Setting the addresses empties the picture slots and starts a load, whose answers
 * fill them one at a time. ScaffoldFor can therefore return null for a valid level until its
 * picture has arrived.
 */
#include "src/city/MyCityManager.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/ui/ComponentRegistry.h"
#include "src/city/BuildListPopup.h"
#include "src/city/CitySprites.h"

namespace game {

engine::Ref<MyCityManager> MyCityManager::s_instance;

void MyCityManager::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<MyCityManager>("MyCityManager")
      .TemplateSetter("Smoke",
                      [](MyCityManager& m, const engine::Prefab& prefab) {
                        m.Smoke = std::make_shared<const engine::Prefab>(prefab);
                      })
      .TemplateSetter("Star",
                      [](MyCityManager& m, const engine::Prefab& prefab) {
                        m.Star = std::make_shared<const engine::Prefab>(prefab);
                      })
      .Property<std::vector<std::string>>(
          "BuildingImage", [](const MyCityManager& m) { return m.BuildingImageAddresses(); },
          [](MyCityManager& m, const std::vector<std::string>& v) {
            m.SetBuildingImageAddresses(v);
          },
          ui::TemplateProperty::Asset::SpriteAddress)
      .Reference("BuildListPopupScript", &MyCityManager::BuildListPopupScript);
}

void MyCityManager::SetBuildingImageAddresses(std::vector<std::string> addresses) {
  m_buildingImageAddresses = std::move(addresses);
  // Slots are sized before the load starts, so a picture can be stored by index in whatever order
  // it arrives.
  BuildingImage.assign(m_buildingImageAddresses.size(), nullptr);
  const uint64_t generation = ++m_spriteGeneration;
  CitySprites::Load(*this, m_buildingImageAddresses,
                    [this, generation](size_t i, std::shared_ptr<const render::Sprite> sprite) {
                      // Answers to an earlier call carry an older generation and are dropped.
                      // After two calls the counter is 2, so a late picture from generation 1
                      // cannot overwrite the new set.
                      if (generation == m_spriteGeneration && i < BuildingImage.size())
                        BuildingImage[i] = std::move(sprite);
                    });
}

void MyCityManager::Awake() {
  if (s_instance && s_instance.Get() != this) {
    // The whole game object goes, not just this component, and the first instance stays
    // registered.
    engine::Destroy(&GetGameObject());
    return;
  }
  s_instance = this;
}

void MyCityManager::OnDestroy() {
  // A destroyed duplicate must not clear the reference to the surviving instance.
  if (s_instance.SameAs(this))
    s_instance.Reset();
}

std::shared_ptr<const render::Sprite> MyCityManager::ScaffoldFor(int level) const {
  // With two pictures, level 2 reads entry 1, while level 3 gives null.
  if (level < 1 || level > 3 || static_cast<size_t>(level) > BuildingImage.size())
    return nullptr;
  return BuildingImage[static_cast<size_t>(level - 1)];
}

}  // namespace game
