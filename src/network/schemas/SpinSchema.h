#pragma once

#include <cstdint>

namespace game {

// The outcome of a spin; spinId passes through unchecked, whatever its value.
struct SpinSchema {
  int32_t spinId = 0;
  int64_t CoinAmmount = 0;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("spinId", self.spinId);
    visit("CoinAmmount", self.CoinAmmount);
  }
};

}  // namespace game
