/*
 * Tells through play which game is meant, with room for a scratch card and a wheel. Both are
 * optional and not tied to play by the type, so test the one you read.
 */
#pragma once

#include <optional>

#include "src/network/schemas/ActivityGameType.h"
#include "src/network/schemas/RouletteInfoSchema.h"
#include "src/network/schemas/ScratchLotteryInfoSchema.h"

namespace game {

// The game a pending result belongs to.
struct SpinResultGameInfo {
  ActivityGameType play{};
  std::optional<ScratchLotteryInfoSchema> scratchLottery;
  std::optional<RouletteInfoSchema> wheel;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("play", self.play);
    visit("scratchLottery", self.scratchLottery);
    visit("wheel", self.wheel);
  }
};

}  // namespace game
