/*
 * Pairs a player with a rank and, unlike PlayerRankSchema, carries no points. The player is
 * optional: test it before use.
 */
#pragma once

#include <cstdint>
#include <optional>

#include "src/network/schemas/PlayerSchema.h"

namespace game {

// One ranking row.
struct RankingInfoSchema {
  std::optional<PlayerSchema> player;
  int32_t ranking = 0;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("player", self.player);
    visit("ranking", self.ranking);
  }
};

}  // namespace game
