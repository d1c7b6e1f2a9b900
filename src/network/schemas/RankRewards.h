/*
 * Ties a range of ranks to the list of items it pays. Both bounds start at 0, and one range can
 * give several items.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "src/network/schemas/ItemSchema.h"

namespace game {

// A reward band of an event leaderboard.
struct RankRewards {
  int32_t rankStart = 0;
  int32_t rankEnd = 0;
  std::vector<ItemSchema> exchangedItems;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("rankStart", self.rankStart);
    visit("rankEnd", self.rankEnd);
    visit("exchangedItems", self.exchangedItems);
  }
};

}  // namespace game
