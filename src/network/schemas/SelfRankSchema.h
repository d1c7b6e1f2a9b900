#pragma once

#include <cstdint>

namespace game {

// The player's own points and rank in an event.
struct SelfRankSchema {
  int64_t point = 0;
  int32_t ranking = 0;
  bool isTakeReward = false;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("point", self.point);
    visit("ranking", self.ranking);
    visit("isTakeReward", self.isTakeReward);
  }
};

}  // namespace game
