#pragma once

#include <vector>

#include "src/network/schemas/ChangeItemSchema.h"
#include "src/network/schemas/ItemSchema.h"

namespace game {

// Declared with the event records; no endpoint uses it.
struct RewardsSchema {
  std::vector<ItemSchema> exchangedItems;
  std::vector<ChangeItemSchema> changeItems;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("exchangedItems", self.exchangedItems);
    visit("changeItems", self.changeItems);
  }
};

}  // namespace game
