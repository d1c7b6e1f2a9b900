#pragma once

#include <vector>

#include "src/network/schemas/PlayerSchema.h"

namespace game {

// Attack candidates (entry 0 of randomPlayer is the target) and revenge candidates.
struct GetAttackListSchema {
  std::vector<PlayerSchema> randomPlayer;
  std::vector<PlayerSchema> friends;
  std::vector<PlayerSchema> revengePlayers;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("randomPlayer", self.randomPlayer);
    visit("friends", self.friends);
    visit("revengePlayers", self.revengePlayers);
  }
};

}  // namespace game
