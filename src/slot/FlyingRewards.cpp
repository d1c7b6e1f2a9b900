/*
 * Presents one flying reward as either a flat icon or a spinning object. SetIcon and SetObject
 * each hide the other form, so the last call decides what is seen, and ClearObjects hides both
 * along with the fly effect. One tween handle, m_currentTween, serves whichever object is
 * spinning.
 */
#include "src/slot/FlyingRewards.h"

#include "platform/engine/Engine.h"
#include "platform/tween/Shortcuts.h"
#include "src/framework/GameUtility.h"

#include "platform/ui/ComponentRegistry.h"

namespace game {

// A template names the spinning coin as its first object; it rests unrotated.
void FlyingRewards::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<FlyingRewards>("FlyingRewards")
      .Reference("m_icon", &FlyingRewards::m_icon)
      .ReferenceProperty<engine::GameObject>(
          "m_coinObject",
          [](const FlyingRewards& c) -> engine::GameObject* {
            return c.m_objects.empty() ? nullptr : c.m_objects.front().Object.Get();
          },
          [](FlyingRewards& c, engine::GameObject* object) {
            // The list may still be empty here, so a first entry is made with the default rotation
            // and duration values.
            if (c.m_objects.empty())
              c.m_objects.emplace_back();
            c.m_objects.front().Object = object;
          });
}

void FlyingRewards::SetSize(float size) {
  ui::RectOf(GetGameObject()).SetLocalScale({size, size});
}

void FlyingRewards::SetIcon(std::shared_ptr<const render::Sprite> sprite) {
  if (ui::Image* icon = m_icon.Get()) {
    icon->SetSprite(std::move(sprite));
    GameUtility::SetObjectActive(icon, true);
  }
  HideObjects();
}

void FlyingRewards::SetObject(ItemObjectIndex index) {
  GameUtility::SetObjectActive(m_icon, false);
  HideObjects();
  // Coin (1) becomes position 0. None (0) becomes -1 and returns below, with icon and objects
  // already hidden.
  const auto at = static_cast<int64_t>(index) - 1;
  if (at < 0 || at >= static_cast<int64_t>(m_objects.size()))
    return;
  const Item3dObjectData& data = m_objects[static_cast<size_t>(at)];
  engine::GameObject* object = data.Object.Get();
  if (object == nullptr)
    return;
  GameUtility::SetObjectActive(object, true);
  ui::RectTransform& rect = ui::RectOf(*object);
  rect.SetLocalRotation(data.DefaultRotation);
  // The duration is drawn anew on each call, so rewards shown together need not spin in step.
  const float duration = engine::Engine::Current().GetRandom().Range(data.RotationMinDuration,
                                                                     data.RotationMaxDuration);
  // The tween callback looks the rect up through this reference on each step instead of holding a
  // raw pointer, which could outlive the object.
  engine::Ref<ui::RectTransform> target(&rect);
  const float rest = data.DefaultRotation;
  const float turn = data.TurningRotation;
  // With a rest angle of 10 and a turn factor of 1, the value 90 gives 110 - 10 = 100 degrees. A
  // whole-number factor ends each loop at the angle where the next begins.
  m_currentTween = tween::DoValue(0.0f, 360.0f, duration,
                                  [target, rest, turn](float value) {
                                    if (ui::RectTransform* alive = target.Get())
                                      alive->SetLocalRotation(rest + turn * value);
                                  })
                       .SetLoops(-1)
                       .SetLink(*object);
}

void FlyingRewards::PlayFlyEffect() {
  GameUtility::SetObjectActive(m_flyEffect, true);
}

void FlyingRewards::PlayEndEffect() {
  if (ui::ParticleEffect* effect = m_endEffect.Get())
    effect->Play();
}

void FlyingRewards::ClearObjects() {
  m_currentTween.Kill();
  m_currentTween = {};
  GameUtility::SetObjectActive(m_flyEffect, false);
  GameUtility::SetObjectActive(m_icon, false);
  HideObjects();
}

bool FlyingRewards::ShowsIcon() const {
  const ui::Image* icon = m_icon.Get();
  return icon != nullptr && icon->GetGameObject().ActiveSelf();
}

// Returns the first active entry; SetObject hides the others before it shows one, so the order of
// the list does not matter.
engine::GameObject* FlyingRewards::ShownObject() const {
  for (const auto& data : m_objects) {
    engine::GameObject* object = data.Object.Get();
    if (object != nullptr && object->ActiveSelf())
      return object;
  }
  return nullptr;
}

void FlyingRewards::HideObjects() {
  // The spin loops without end, so it is stopped here before its object is hidden, and the handle
  // is emptied for the next SetObject.
  m_currentTween.Kill();
  m_currentTween = {};
  for (const auto& data : m_objects)
    GameUtility::SetObjectActive(data.Object, false);
}

}  // namespace game
