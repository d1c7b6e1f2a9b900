#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "src/network/schemas/CitySchema.h"

namespace game {

// The server's record of a player: the signed-in player, targets, friends, ranking rows, search
// results.
struct PlayerSchema {
  std::string name;
  std::string iconName;
  int64_t coinCount = 0;
  int32_t energyCount = 0;
  int64_t energyTime = 0;  // Unix ms of the last energy refill
  std::string spinAction;
  int32_t shieldCount = 0;
  int32_t starCount = 0;
  std::optional<CitySchema> city;
  std::string _id;  // the player's uid
  int64_t facebookId = 0;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("name", self.name);
    visit("iconName", self.iconName);
    visit("coinCount", self.coinCount);
    visit("energyCount", self.energyCount);
    visit("energyTime", self.energyTime);
    visit("spinAction", self.spinAction);
    visit("shieldCount", self.shieldCount);
    visit("starCount", self.starCount);
    visit("city", self.city);
    visit("_id", self._id);
    visit("facebookId", self.facebookId);
  }
};

}  // namespace game
