#pragma once

#include <cstdint>

namespace game {

// The new absolute amount of an item after a server action.
struct ChangeItemSchema {
  int32_t id = 0;
  int64_t amount = 0;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("id", self.id);
    visit("amount", self.amount);
  }
};

}  // namespace game
