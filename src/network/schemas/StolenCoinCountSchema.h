#pragma once

#include <cstdint>

namespace game {

// Coins a raid took, in all and per dig (before the multiplier).
struct StolenCoinCountSchema {
  int64_t total = 0;
  int64_t first = 0;
  int64_t second = 0;
  int64_t third = 0;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("total", self.total);
    visit("first", self.first);
    visit("second", self.second);
    visit("third", self.third);
  }
};

}  // namespace game
