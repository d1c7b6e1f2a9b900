#pragma once

#include <string>
#include <vector>

#include "src/network/schemas/ItemSchema.h"

namespace game {

// The reward of one day of the sign-in cycle.
struct DayBonusSchema {
  std::string icon;
  std::vector<ItemSchema> exchangedItems;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("icon", self.icon);
    visit("exchangedItems", self.exchangedItems);
  }
};

}  // namespace game
