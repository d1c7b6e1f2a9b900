#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/ParticleEffect.h"
#include "platform/ui/TextLabel.h"

namespace game {

// One of the five lands of a city object, shared by the own city and the target city. The
// views set the four state fields; the rest are the land's parts.
class Land : public engine::Component {
 public:
  int32_t HouseType = 0;    // 1 to 5; 0 while none is set
  int32_t NowLevel = 0;     // 0 empty land to 4 complete
  bool IsFinished = false;  // completed once; below level 4 a damaged house
  bool IsRaided = false;    // dug in the current raid

  engine::Ref<ui::Image> LandImage;
  engine::Ref<ui::Image> BuildingImage;  // the scaffold of levels 1 to 3
  engine::Ref<ui::Image> HouseImage;
  engine::Ref<ui::Animator> BuildingAnimator;      // triggers "Level1" to "Level3"
  std::vector<engine::Ref<ui::Image>> StarImages;  // four; the first n show at level n
  engine::Ref<ui::Button> LandButton;
  engine::Ref<engine::GameObject> FunctionGroup;
  engine::Ref<ui::Button> LevelUpButton;
  engine::Ref<ui::Button> FixButton;
  engine::Ref<ui::TextLabel> InteractCost;
  engine::Ref<ui::Button> ActionButton;
  engine::Ref<engine::GameObject> HandImage;
  engine::Ref<engine::GameObject> CoinParticle;
  engine::Ref<ui::ParticleEffect> AttackedCoin;
  engine::Ref<ui::ParticleEffect> BuildCompleteParticle;
  engine::Ref<ui::ParticleEffect> ShiningParticle;
  engine::Ref<ui::ParticleEffect> FrontSmoke1;
  engine::Ref<ui::ParticleEffect> FrontSmoke2;
  engine::Ref<ui::ParticleEffect> BackLargeSmoke;

  static void DeclareTemplateKind(ui::ComponentRegistry& registry);
};

}  // namespace game
