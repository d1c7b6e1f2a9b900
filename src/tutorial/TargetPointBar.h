#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "src/tutorial/PointBarData.h"
#include "src/tutorial/TargetGiftReward.h"

namespace ui {
class ComponentRegistry;
class Image;
class RectTransform;
}  // namespace ui

namespace game {

// The milestone bar of the daily log-in page: a fill and one gift per milestone, placed
// along the bar at its day count. Gifts are only ever added; those beyond the points hide.
class TargetPointBar : public engine::Component {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  engine::Ref<ui::RectTransform> m_widthReference;
  engine::Ref<ui::Image> m_fillBar;
  engine::Ref<TargetGiftReward> m_rewardGiftTemplate;
  engine::Prefab m_rewardGiftPrefab;  // what further gifts are made from
  float m_endShiftX = 3.0f;

  void SetupBar(int32_t totalValue, const std::vector<PointBarData>& points);
  void SetValue(float value);
  // Gift `index`'s rect, or nullptr outside the gifts.
  ui::RectTransform* GetTargetTransform(int32_t index) const;

  const std::vector<engine::Ref<TargetGiftReward>>& Gifts() const { return m_rewardGifts; }
  float TotalWidth() const { return m_totalWidth; }
  // The x of a point: its share of the usable length, moved back at the very end. A total
  // of 0 places every point at the start.
  static float PointX(float totalWidth, int32_t value, int32_t totalValue, float endShiftX);

 private:
  void Init();
  TargetGiftReward* AddGift();

  bool m_hasInit = false;
  std::vector<engine::Ref<TargetGiftReward>> m_rewardGifts;
  float m_totalWidth = 0.0f;
};

}  // namespace game
