#pragma once

#include <cstdint>

namespace game {

// Body of POST "/build" for a new house.
struct BuildSchema {
  int32_t landId = 0;
  int32_t level = 0;  // the level before this build
  int32_t buildingId = 0;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("landId", self.landId);
    visit("level", self.level);
    visit("buildingId", self.buildingId);
  }
};

}  // namespace game
