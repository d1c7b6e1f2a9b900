/*
 * Registers the land component with the template system, binding each name a template may use to
 * the member it fills, so that a city's lands arrive with their widgets and effects connected.
 */
#include "src/city/Land.h"

#include "platform/ui/ComponentRegistry.h"

namespace game {

void Land::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  // HouseType is the only state field a template can set. NowLevel, IsFinished and IsRaided are
  // not declared, so a new land starts with them at 0 and false until a view sets them. StarImages
  // is bound as a list, the other parts one by one.
  registry.Declare<Land>("Land")
      .Field("HouseType", &Land::HouseType)
      .Reference("LandImage", &Land::LandImage)
      .Reference("BuildingImage", &Land::BuildingImage)
      .Reference("HouseImage", &Land::HouseImage)
      .Reference("BuildingAnimator", &Land::BuildingAnimator)
      .ReferenceList("StarImages", &Land::StarImages)
      .Reference("LandButton", &Land::LandButton)
      .Reference("FunctionGroup", &Land::FunctionGroup)
      .Reference("LevelUpButton", &Land::LevelUpButton)
      .Reference("FixButton", &Land::FixButton)
      .Reference("InteractCost", &Land::InteractCost)
      .Reference("ActionButton", &Land::ActionButton)
      .Reference("HandImage", &Land::HandImage)
      .Reference("CoinParticle", &Land::CoinParticle)
      .Reference("AttackedCoin", &Land::AttackedCoin)
      .Reference("BuildCompleteParticle", &Land::BuildCompleteParticle)
      .Reference("ShiningParticle", &Land::ShiningParticle)
      .Reference("FrontSmoke1", &Land::FrontSmoke1)
      .Reference("FrontSmoke2", &Land::FrontSmoke2)
      .Reference("BackLargeSmoke", &Land::BackLargeSmoke);
}

}  // namespace game
