#pragma once

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "src/city/CityControllerBase.h"
#include "src/city/LandData.h"
#include "src/framework/Enums.h"

namespace ui {
class ComponentRegistry;
}

namespace game {

// The view of one target city, on which the target-city page opens for an attack, a raid or
// a visit.
class FriendCityController : public CityControllerBase {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  std::vector<LandData> _landDatas;  // the lands shown
  engine::Ref<engine::GameObject> _friendCityPage;
  // The type the lands were set up for; a tutorial raid is kept as a raid.
  Enums::InteractFriendCityType _initCityType = Enums::InteractFriendCityType::Attack;

  // Opens the page on this view with the target and lands the hand-off left in
  // FriendCityManager.
  void InteractFriendCityPage(Enums::InteractFriendCityType type);
};

}  // namespace game
