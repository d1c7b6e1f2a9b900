#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "src/framework/ui/RankingData.h"
#include "src/network/schemas/ItemSchema.h"

namespace game {

// A row of an event leaderboard.
class RouletteRanking : public RankingData {
 public:
  int64_t Score = 0;
  // The reward list of the row's rank band, shared by every row of that band; empty when no
  // band covers the rank.
  std::shared_ptr<const std::vector<ItemSchema>> Rewards;
};

}  // namespace game
