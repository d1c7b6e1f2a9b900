#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/render/Sprite.h"
#include "platform/ui/ComponentRegistry.h"

namespace game {

class BuildListPopup;
class MyCityController;

// The scene-wide pieces that every own city shares: the effects of the build shows, the
// scaffold pictures, the build list and the placed cities. The first instance is the one.
class MyCityManager : public engine::Component {
 public:
  static MyCityManager* Instance() { return s_instance.Get(); }

  std::shared_ptr<const engine::Prefab> Smoke;  // at a repair and a completion, for 1.1 s
  std::shared_ptr<const engine::Prefab> Star;   // at every step, for 0.8 s
  // Entry n - 1: the scaffold of a house under construction at level n (1 to 3).
  std::vector<std::shared_ptr<const render::Sprite>> BuildingImage;
  engine::Ref<BuildListPopup> BuildListPopupScript;
  std::vector<engine::Ref<MyCityController>> MyCities;  // by city index

  // The scaffold of level n, or none outside 1..3 or the pictures.
  std::shared_ptr<const render::Sprite> ScaffoldFor(int level) const;

  // The scaffold pictures by catalogue address; each fills its entry of BuildingImage when it
  // has loaded.
  const std::vector<std::string>& BuildingImageAddresses() const {
    return m_buildingImageAddresses;
  }
  void SetBuildingImageAddresses(std::vector<std::string> addresses);

  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  static engine::Ref<MyCityManager> s_instance;
  std::vector<std::string> m_buildingImageAddresses;
  uint64_t m_spriteGeneration = 0;
};

}  // namespace game
