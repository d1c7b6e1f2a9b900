#pragma once

#include <any>
#include <cstdint>
#include <vector>

#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "src/framework/ui/UIPageAnimator.h"

namespace ui {
class Button;
class ComponentRegistry;
class Image;
class TextLabel;
}  // namespace ui

namespace game {

class RewardItem;
class RouletteLeaderboardData;

// The rules page of a prize-wheel event (UIPageType::RouletteInfoUI): how slot spins earn
// free wheels, which items count for how many points, and the time left in the run; it
// closes itself when the run ends.
class RouletteInfoUI : public UIPageAnimator {
 public:
  RouletteInfoUI();
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  engine::Ref<ui::Image> m_titleImage;
  engine::Ref<ui::Image> m_bgImage;
  engine::Ref<ui::Button> m_closeBtn;
  engine::Ref<ui::TextLabel> m_eventStatusText;
  engine::Ref<ui::TextLabel> m_timer;
  engine::Ref<ui::TextLabel> m_ruleInfo;
  engine::Ref<RewardItem> m_collectItemTemplate;
  engine::Ref<ui::TextLabel> m_toWin;
  engine::Ref<RewardItem> m_scoreItemTemplate;
  engine::Ref<ui::TextLabel> m_equalTemplate;
  // What further badges and signs are made from, each beside its template.
  engine::Prefab m_collectItemPrefab;
  engine::Prefab m_scoreItemPrefab;
  engine::Prefab m_equalPrefab;

  void SetInfoPage(const RouletteLeaderboardData& data);

  const std::vector<engine::Ref<RewardItem>>& CollectItems() const { return m_collectItems; }
  const std::vector<engine::Ref<RewardItem>>& ScoreItems() const { return m_scoreItems; }
  const std::vector<engine::Ref<ui::TextLabel>>& EqualSigns() const { return m_equalSigns; }

 protected:
  void OnInit() override;
  void OnOpen(const std::any& data) override;
  void OnUpdate() override;

 private:
  void FillCollectRow(const RouletteLeaderboardData& data);
  void FillScoreRow(const RouletteLeaderboardData& data);

  std::vector<engine::Ref<RewardItem>> m_collectItems;
  std::vector<engine::Ref<RewardItem>> m_scoreItems;
  std::vector<engine::Ref<ui::TextLabel>> m_equalSigns;
  bool m_hasEnd = false;
  int64_t m_currentRemainTime = 0;
  int64_t m_endTime = 0;
};

}  // namespace game
