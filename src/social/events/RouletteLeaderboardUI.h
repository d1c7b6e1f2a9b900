#pragma once

#include <any>
#include <array>
#include <cstdint>
#include <memory>

#include "platform/engine/Ref.h"
#include "src/framework/ui/UIPageAnimator.h"
#include "src/social/events/RouletteLeaderboardData.h"

namespace ui {
class Button;
class ComponentRegistry;
class Image;
class TextLabel;
}  // namespace ui

namespace game {

class EventArgs;
class RouletteLeaderboard_LoopItem;
class RouletteLeaderboard_LoopScrollView;

// A prize-wheel event's home page (UIPageType::RouletteLeaderboardUI): the top three, the
// ranked list with the player's own row beneath it, and by phase the play button (running)
// or the claim button (results being prepared, claim window), with a countdown to the phase's
// end that opens the event-over popup.
class RouletteLeaderboardUI : public UIPageAnimator {
 public:
  RouletteLeaderboardUI();
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  engine::Ref<ui::Button> m_closeBtn;
  engine::Ref<ui::Button> m_infoBtn;
  engine::Ref<ui::Image> m_activityBackgroundImage;
  engine::Ref<ui::Image> m_titleImage;
  std::array<engine::Ref<ui::Image>, 3> m_rankPortraits;
  std::array<engine::Ref<ui::TextLabel>, 3> m_rankScores;
  engine::Ref<RouletteLeaderboard_LoopScrollView> m_loopScrollView;
  engine::Ref<RouletteLeaderboard_LoopItem> m_selfRank;
  engine::Ref<ui::Button> m_playGameButton;
  engine::Ref<ui::TextLabel> m_playGameText;
  engine::Ref<ui::Button> m_claimRewardButton;
  engine::Ref<ui::TextLabel> m_claimText;
  engine::Ref<ui::TextLabel> m_timer;

  void RefreshData(bool resetPos);
  void ActivityTimeOut();
  void OnClickClose();
  void OnOpenInfoUI();
  void OnClickedPlayGame();
  void OnClickedClaimReward();

  const std::shared_ptr<const RouletteLeaderboardData>& LeaderboardData() const {
    return m_leaderboardData;
  }
  int64_t EndTime() const { return m_endTime; }

 protected:
  void OnInit() override;
  void OnOpen(const std::any& data) override;
  void OnUpdate() override;
  void OnClose() override;
  void OnDestroy() override;

 private:
  void ShowTopThree();
  void ShowPhase();
  void OnClaimedReward(const EventArgs& args);
  void WithdrawClaim();

  std::shared_ptr<const RouletteLeaderboardData> m_leaderboardData;
  int64_t m_currentRemainTime = 0;
  int64_t m_endTime = 0;
  bool m_claimSubscribed = false;
  std::array<uint64_t, 3> m_portraitRequests{};
};

}  // namespace game
