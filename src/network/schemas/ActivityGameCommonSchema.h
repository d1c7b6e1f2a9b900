/*
 * Carries a game's kind, id, product and play times as plain values; a default-built one has kind
 * none and cannot be played.
 */
#pragma once

#include <cstdint>
#include <string>

#include "src/network/schemas/ActivityGameType.h"

namespace game {

// What every game of an event has.
struct ActivityGameCommonSchema {
  ActivityGameType play{};
  int32_t id = 0;
  std::string iapProduct;
  // An unfilled 0 is a moment in 1970, so against the clock it reads as already past.
  int64_t nextCanPlayAt = 0;  // Unix ms
  bool canPlay = false;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("play", self.play);
    visit("id", self.id);
    visit("iapProduct", self.iapProduct);
    visit("nextCanPlayAt", self.nextCanPlayAt);
    visit("canPlay", self.canPlay);
  }
};

}  // namespace game
