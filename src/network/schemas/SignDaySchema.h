/*
 * Carries a sign count with two lists of different record types: exchangedItems holds ItemSchema
 * entries with their amounts, changeItems holds ChangeItemSchema entries. Both are empty by
 * default.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "src/network/schemas/ChangeItemSchema.h"
#include "src/network/schemas/ItemSchema.h"

namespace game {

// Reply of POST "/daily/sign".
struct SignDaySchema {
  int32_t lifeCycleSignCount = 0;
  std::vector<ItemSchema> exchangedItems;
  std::vector<ChangeItemSchema> changeItems;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("lifeCycleSignCount", self.lifeCycleSignCount);
    visit("exchangedItems", self.exchangedItems);
    visit("changeItems", self.changeItems);
  }
};

}  // namespace game
