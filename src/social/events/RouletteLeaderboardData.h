#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "src/social/events/RouletteRanking.h"
#include "src/social/events/ScoreRule.h"

namespace game {

// One prize-wheel event's leaderboard, as the leaderboard page shows it.
class RouletteLeaderboardData {
 public:
  int32_t ActivityId = 0;
  std::string TitleImageKey;
  std::string BGImageString;
  std::string PopupBGImageString;
  bool HasTakenReward = false;
  std::vector<std::shared_ptr<RouletteRanking>> CurrentLeaderboard;
  std::shared_ptr<RouletteRanking> MyRanking;
  int64_t RouletteEndTime = 0;  // Unix seconds
  int64_t RewardClaimStartTime = 0;
  int64_t RewardClaimEndTime = 0;
  ScoreRule Rule;
};

}  // namespace game
