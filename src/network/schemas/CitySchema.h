#pragma once

#include <cstdint>
#include <vector>

#include "src/network/schemas/LandSchema.h"

namespace game {

// The player's current city: its 1-based level and the lands built in it.
struct CitySchema {
  int32_t cityLevel = 0;
  std::vector<LandSchema> land;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("cityLevel", self.cityLevel);
    visit("land", self.land);
  }
};

}  // namespace game
