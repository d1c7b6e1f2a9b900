#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "src/framework/ui/LoopItemBase.h"
#include "src/social/events/RouletteRanking.h"

namespace ui {
class ComponentRegistry;
class Image;
class TextLabel;
}  // namespace ui

namespace game {

class ImageChanger;
class RewardItem;

// One row of an event leaderboard: the medal of places 1 to 3 or the rank number, the
// player's portrait, name and points, and the reward badges of the row's rank band.
class RouletteLeaderboard_LoopItem : public LoopItemBase<std::shared_ptr<const RouletteRanking>> {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  engine::Ref<ImageChanger> m_rankIcons;
  engine::Ref<ui::TextLabel> m_rankingText;
  engine::Ref<ui::Image> m_portrait;
  engine::Ref<ui::TextLabel> m_name;
  engine::Ref<RewardItem> m_itemTemplate;
  engine::Prefab m_itemPrefab;  // further badges are made from it, beside the template
  engine::Ref<ui::TextLabel> m_scoreText;

  // "-" for no rank, nothing for places 1 to 3 (their medal shows them), else the number.
  static std::string RankText(int32_t rank);
  const std::vector<engine::Ref<RewardItem>>& RewardBadges() const { return m_rewardList; }

 protected:
  void Awake() override;
  void OnRefreshItem() override;

 private:
  void ShowRewards();

  std::vector<engine::Ref<RewardItem>> m_rewardList;
  uint64_t m_portraitRequest = 0;
};

}  // namespace game
