/*
 * Holds an optional block for each kind of game beside the shared one, and nothing here enforces
 * that exactly one kind is present.
 */
#pragma once

#include <optional>

#include "src/network/schemas/ActivityGameCommonSchema.h"
#include "src/network/schemas/RouletteInfoSchema.h"
#include "src/network/schemas/ScratchLotteryInfoSchema.h"

namespace game {

// A game of an event with its state.
struct ActivityGameInfoSchema {
  // Test the block itself before use: a play value of wheel in common does not prove that this is
  // filled.
  std::optional<RouletteInfoSchema> wheel;
  std::optional<ScratchLotteryInfoSchema> scratchLottery;
  std::optional<ActivityGameCommonSchema> common;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("wheel", self.wheel);
    visit("scratchLottery", self.scratchLottery);
    visit("common", self.common);
  }
};

}  // namespace game
