#pragma once

#include <array>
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

namespace ui {
class ComponentRegistry;
class Image;
}  // namespace ui

namespace game {

class RewardItem;
class StyledText;

// One day tile of the daily log-in page: its day, its reward badge and, once signed, the
// stamp. The cycle's last day is the big tile, whose stars sparkle while it is signable.
class DailySignReward : public engine::Component {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  // The background takes one of four colours: plain, signed or signable, and the same two
  // for the big tile.
  engine::Ref<ui::Image> m_backgroundImage;
  std::array<ui::Color, 4> m_backgroundColors{};
  engine::Ref<ui::Image> m_bigIconBg;
  engine::Ref<engine::GameObject> m_starsGroup;
  engine::Ref<StyledText> m_dayText;
  engine::Ref<RewardItem> m_item;
  engine::Ref<ui::Image> m_signIcon;
  ui::Vector2 m_punchScale{0.3f, 0.3f};
  float m_punchMinDuration = 1.0f;
  float m_punchMaxDuration = 1.0f;

  void SetDailyReward(bool bigIcon, int32_t day, const std::string& itemImageString, int64_t amount,
                      bool hasSigned, bool canSign);
  // The stamp: at its start the fill is 0, the stamp shows and the stars stop.
  tween::Tween GetSignTween(float duration, const std::optional<tween::AnimationCurve>& curve);

  bool IsBigIcon() const { return m_isBigIcon; }
  int BackgroundIndex() const { return m_backgroundIndex; }
  bool StarsRunning() const { return !m_starsLoop.empty(); }

 protected:
  void OnDestroy() override;

 private:
  void SetStarAnimation(bool on);

  bool m_isBigIcon = false;
  int m_backgroundIndex = 0;
  std::vector<tween::Tween> m_starsLoop;
};

}  // namespace game
