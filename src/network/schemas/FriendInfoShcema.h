/*
 * Wraps the player in an object of its own; it can be absent, so test before reading.
 */
#pragma once

#include <optional>

#include "src/network/schemas/PlayerSchema.h"

namespace game {

// One recommended player.
struct FriendInfoShcema {
  std::optional<PlayerSchema> player;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("player", self.player);
  }
};

}  // namespace game
