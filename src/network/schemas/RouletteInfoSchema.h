#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "src/network/schemas/ItemSchema.h"

namespace game {

// A wheel and its prizes, slot 0 first.
struct RouletteInfoSchema {
  int32_t id = 0;
  std::string style;
  std::vector<ItemSchema> items;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("id", self.id);
    visit("style", self.style);
    visit("items", self.items);
  }
};

}  // namespace game
