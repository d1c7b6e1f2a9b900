#pragma once
#include <string>
#include <vector>

#include "devserver/game/GameContext.h"

namespace devserver::game {

// Seeded computer-made players: attack and raid targets that are always there.
class ComputerPlayers {
 public:
  static std::vector<std::string> Seed(GameContext& ctx, int count, int cityLevel);
  // A computer player whose city or purse ran dry is restocked before it is offered again.
  static void Restock(GameContext& ctx, Player& player);
};

}  // namespace devserver::game
