#pragma once

#include <vector>

#include "src/network/schemas/BattleSchema.h"

namespace game {

// One page of battle reports.
struct BattlesSchema {
  std::vector<BattleSchema> records;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("records", self.records);
  }
};

}  // namespace game
