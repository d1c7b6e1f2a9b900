/*
 * Holds ranking rows beside a rank number of its own, separate from the ranking inside each row;
 * by default 0 and no rows.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "src/network/schemas/RankingInfoSchema.h"

namespace game {

// A ranking list.
struct RankingSchema {
  int32_t ranking = 0;
  std::vector<RankingInfoSchema> leaderboards;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("ranking", self.ranking);
    visit("leaderboards", self.leaderboards);
  }
};

}  // namespace game
