#pragma once

#include <cstdint>

namespace game {

// One built land of a city.
struct LandSchema {
  int32_t landId = 0;  // 0-based slot in the city
  int32_t buildingId = 0;
  int32_t level = 0;
  bool completed = false;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("landId", self.landId);
    visit("buildingId", self.buildingId);
    visit("level", self.level);
    visit("completed", self.completed);
  }
};

}  // namespace game
