#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/render/Sprite.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/ParticleEffect.h"
#include "src/slot/ItemObjectIndex.h"

namespace ui {
class ComponentRegistry;
}

namespace game {

// One pooled flying reward: an icon, or one of its spinning objects, with a trail and an
// arrival effect.
class FlyingRewards : public engine::Component {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  struct Item3dObjectData {
    engine::Ref<engine::GameObject> Object;
    float DefaultRotation = 0.0f;  // degrees at rest
    float TurningRotation = 1.0f;  // degrees per unit of the spin value
    float RotationMinDuration = 1.0f;
    float RotationMaxDuration = 1.0f;
  };

  engine::Ref<ui::Image> m_icon;
  engine::Ref<ui::ParticleEffect> m_flyEffect;
  engine::Ref<ui::ParticleEffect> m_endEffect;  // may be empty
  std::vector<Item3dObjectData> m_objects;

  void SetSize(float size);
  void SetIcon(std::shared_ptr<const render::Sprite> sprite);
  // An index beyond the objects shows nothing rather than reading past them.
  void SetObject(ItemObjectIndex index);
  void PlayFlyEffect();
  void PlayEndEffect();
  void ClearObjects();

  bool ShowsIcon() const;
  // The object shown now, or nullptr.
  engine::GameObject* ShownObject() const;

 private:
  void HideObjects();

  tween::Tween m_currentTween;
};

}  // namespace game
