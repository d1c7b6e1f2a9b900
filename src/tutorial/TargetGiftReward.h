#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/tween/AnimationCurve.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UiMath.h"
#include "src/tutorial/PointStatus.h"

namespace ui {
class Button;
class ComponentRegistry;
class Image;
class ParticleEffect;
class RectTransform;
}  // namespace ui

namespace game {

class StyledText;

// One gift of the milestone bar: its day, its picture and its claim button. A gift that is
// reached and not yet claimed hops, sparkles and glows.
class TargetGiftReward : public engine::Component {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  engine::Ref<StyledText> m_day;
  engine::Ref<ui::Image> m_giftIcon;
  engine::Ref<ui::Image> m_lightIcon;
  engine::Ref<ui::Button> m_claimButton;
  ui::Vector2 m_giftStartPos{0.0f, 0.0f};
  float m_jumpPower = 5.0f;
  int m_jumpCount = 1;
  float m_jumpDuration = 1.0f;
  engine::Ref<engine::GameObject> m_starGroup;
  ui::Vector2 m_starScale{0.3f, 0.3f};
  float m_starScaleMinDuration = 0.8f;
  float m_starScaleMaxDuration = 1.2f;
  engine::Ref<ui::RectTransform> m_sparkStar;
  engine::Ref<ui::ParticleEffect> m_trailEffect;
  float m_animationDuration = 1.0f;
  float m_animationSize = 1.0f;
  std::optional<tween::AnimationCurve> m_animaitonCurve;

  float Width();
  void SetXPos(float x);
  void SetGiftReward(int32_t index, int32_t day, const std::string& giftIconString);
  void SetStatus(PointStatus status);

  int32_t TargetBonusIndex() const { return m_targetBonusIndex; }
  PointStatus Status() const { return m_status; }
  bool IsAnimating() const { return !m_currentTween.empty(); }
  bool IsAnimationPending() const { return m_delayedStart.IsActive(); }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void EnsureCreated();
  void SetCanCollectAnimation(bool show);
  void StartCollectAnimation();
  void OnClaimClicked();

  engine::Ref<ui::RectTransform> m_rect;
  bool m_created = false;
  float m_width = 0.0f;
  int32_t m_targetBonusIndex = -1;
  PointStatus m_status = PointStatus::NotReachPoint;
  std::vector<tween::Tween> m_currentTween;
  // The 500 ms wait before the loops start, kept apart so a stop cancels it instead of
  // completing it (completing would start the loops it was meant to prevent).
  tween::Tween m_delayedStart;
  uint64_t m_spriteRequest = 0;  // a later picture request wins over an earlier one
};

}  // namespace game
