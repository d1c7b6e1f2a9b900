#pragma once

#include <cstdint>

namespace game {

// Body of POST "/daily/bonus/take_target": a 0-based index into targetBonus.
struct TakeRewardIndexSchema {
  int32_t takeTargetIndex = 0;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("takeTargetIndex", self.takeTargetIndex);
  }
};

}  // namespace game
