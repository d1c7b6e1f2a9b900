#pragma once

#include <vector>

#include "src/network/schemas/ItemSchema.h"

namespace game {

// How items turn into leaderboard points: the amount of each item that is worth the highest
// score.
struct ScoreRule {
  std::vector<ItemSchema> CollectItems;
  float HighestScore = 0.0f;
};

}  // namespace game
