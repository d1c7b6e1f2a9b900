#pragma once

#include <cstdint>
#include <string>

namespace game {

// An item with an amount, as every reward list carries it.
struct ItemSchema {
  int32_t id = 0;  // 1 coins, 2 energy; ids below 100 mirror the balances
  std::string name;
  std::string icon;
  int64_t amount = 0;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("id", self.id);
    visit("name", self.name);
    visit("icon", self.icon);
    visit("amount", self.amount);
  }
};

}  // namespace game
