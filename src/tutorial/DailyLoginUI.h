#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/tween/AnimationCurve.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UiMath.h"
#include "src/framework/ui/UIPageAnimator.h"
#include "src/network/schemas/ChangeItemSchema.h"
#include "src/network/schemas/DailyLoginSchema.h"
#include "src/network/schemas/ItemSchema.h"
#include "src/tutorial/PointBarData.h"

namespace ui {
class Button;
class ComponentRegistry;
class Image;
class RectTransform;
}  // namespace ui

namespace game {

class DailySignReward;
class EventArgs;
class StyledText;
class TargetPointBar;

// The daily log-in page (UIPageType::DailyLoginUI): the signed-day counter with the
// milestone bar, a grid of day tiles and the sign button. It signs through the game-data
// model and, once the player has confirmed the reward message, animates the reward and
// applies each item's new amount as its icon arrives.
class DailyLoginUI : public UIPageAnimator {
 public:
  DailyLoginUI();
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  engine::Ref<ui::Image> m_animationBlock;
  engine::Ref<ui::Button> m_closeBtn;
  engine::Ref<StyledText> m_currentTargetDay;
  engine::Ref<TargetPointBar> m_bar;
  engine::Ref<engine::GameObject> m_horizontalGroupTransformTemplate;
  engine::Prefab m_horizontalGroupPrefab;  // further rows are made from it
  engine::Prefab m_dailySignTemplate;
  engine::Ref<StyledText> m_buttonText;
  engine::Ref<ui::Button> m_signButton;
  int m_objCountInHorizontal = 4;
  float m_signDuration = 1.0f;
  float m_flyObjectDuration = 3.0f;
  std::optional<tween::AnimationCurve> m_signCurve;
  float m_dayHintDuration = 1.0f;
  ui::Vector2 m_dayHintScale{0.0f, 0.0f};

  // One bar point per milestone in order; sets the largest milestone count as the total.
  std::vector<PointBarData> CreatePointBarDatas(const DailyLoginSchema& info);
  static int32_t FindTargetDayIndex(int32_t currentDay, const DailyLoginSchema& info);
  // Builds the counter, the bar, the tiles and the sign button from the daily info.
  void CreateUI(const DailyLoginSchema& info);

  const std::vector<engine::Ref<engine::GameObject>>& Rows() const { return m_hGroupList; }
  const std::vector<engine::Ref<DailySignReward>>& Tiles() const { return m_dailySignList; }
  int32_t TotalTargetDay() const { return m_totalTargetDay; }
  int32_t CurrentTargetDayCount() const { return m_currentTargetDayCount; }
  bool IsAnimating() const { return m_currentSequence.IsActive(); }

 protected:
  void OnInit() override;
  void OnOpen(const std::any& data) override;
  void OnClose() override;
  void OnDestroy() override;

 private:
  // The change items of the reward now animated, each applied once: when its icon lands,
  // or at once when the page closes or a newer reward discards the animation first.
  struct PendingChanges {
    std::vector<ChangeItemSchema> changes;
    std::vector<bool> applied;
    void ApplyFor(int32_t itemId);
    void ApplyRest();
  };

  void BuildRows(size_t dayCount);
  void BuildTiles(size_t dayCount);
  void SetSignButton(bool canSign);
  void RebuildBar(const DailyLoginSchema& info);
  void OnSignClicked();
  void OnTakeRewards(const EventArgs& args);
  void DiscardSequence();
  // A closed or destroyed page hears no more rewards and drops its animation.
  void StopAndDiscard();
  void PlayDailySignAnimation(const std::vector<ItemSchema>& exchangedItems,
                              const std::vector<ChangeItemSchema>& changeItems);
  void PlayReceivedBonusAnimation(int32_t index, const std::vector<ItemSchema>& exchangedItems,
                                  const std::vector<ChangeItemSchema>& changeItems);
  // Every item flies from `start` to its counter; its change applies on arrival.
  void FlyRewards(ui::RectTransform* start, const std::vector<ItemSchema>& items,
                  const std::shared_ptr<PendingChanges>& pending);
  void StartSequence(tween::Sequence& sequence);

  std::vector<engine::Ref<engine::GameObject>> m_hGroupList;
  std::vector<engine::Ref<DailySignReward>> m_dailySignList;
  tween::Tween m_currentSequence;
  std::shared_ptr<PendingChanges> m_pendingChanges;
  int32_t m_totalTargetDay = 0;
  int32_t m_currentTargetDayCount = 0;
  int32_t m_currentDailySignCount = 0;
  bool m_subscribed = false;
};

}  // namespace game
