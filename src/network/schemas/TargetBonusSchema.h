/*
 * Ties a target count to an icon and the items given for it. One target may give several items, or
 * none when the list is empty.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "src/network/schemas/ItemSchema.h"

namespace game {

// A milestone gift.
struct TargetBonusSchema {
  std::string icon;
  int32_t targetCount = 0;
  std::vector<ItemSchema> exchangedItems;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("icon", self.icon);
    visit("targetCount", self.targetCount);
    visit("exchangedItems", self.exchangedItems);
  }
};

}  // namespace game
