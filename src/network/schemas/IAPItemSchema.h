/*
 * Reports a grant in two forms, as counts and items and as the resulting balances.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "src/network/schemas/ChangeItemSchema.h"
#include "src/network/schemas/ItemSchema.h"

namespace game {

// What a purchase granted.
struct IAPItemSchema {
  int32_t getEnergyCount = 0;
  int64_t getCoinCount = 0;
  std::vector<ItemSchema> items;
  // Assign these and do not add the grant again: 5 held plus 10 granted appears here as 15.
  std::vector<ChangeItemSchema> changeItems;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("getEnergyCount", self.getEnergyCount);
    visit("getCoinCount", self.getCoinCount);
    visit("items", self.items);
    visit("changeItems", self.changeItems);
  }
};

}  // namespace game
