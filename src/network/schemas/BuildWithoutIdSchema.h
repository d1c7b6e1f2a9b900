#pragma once

#include <cstdint>

namespace game {

// Body of POST "/build" for every level after the first.
struct BuildWithoutIdSchema {
  int32_t landId = 0;
  int32_t level = 0;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("landId", self.landId);
    visit("level", self.level);
  }
};

}  // namespace game
