#pragma once

#include <cstdint>
#include <optional>

#include "src/network/schemas/ItemSchema.h"

namespace game {

// The points an item is worth in an event.
struct LeaderboardPoint {
  std::optional<ItemSchema> item;
  float multiple = 0.0f;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("item", self.item);
    visit("multiple", self.multiple);
  }
};

}  // namespace game
