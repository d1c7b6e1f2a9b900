/*
 * Joins a player's record to points and a rank. The player is optional, so test it before reading
 * a name or picture.
 */
#pragma once

#include <cstdint>
#include <optional>

#include "src/network/schemas/PlayerSchema.h"

namespace game {

// One leaderboard row.
struct PlayerRankSchema {
  std::optional<PlayerSchema> player;
  int64_t point = 0;
  int32_t ranking = 0;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("player", self.player);
    visit("point", self.point);
    visit("ranking", self.ranking);
  }
};

}  // namespace game
