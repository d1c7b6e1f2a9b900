/*
 * Links a winning icon to its prize. displayAmount is a 32-bit number of its own, apart from the
 * 64-bit amount inside the optional exchangedItem, which must be tested first.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "src/network/schemas/ItemSchema.h"

namespace game {

// A winning icon and what it gives.
struct WinScratchLotterySchema {
  int32_t id = 0;
  std::string icon;
  int32_t displayAmount = 0;
  std::optional<ItemSchema> exchangedItem;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("id", self.id);
    visit("icon", self.icon);
    visit("displayAmount", self.displayAmount);
    visit("exchangedItem", self.exchangedItem);
  }
};

}  // namespace game
