#pragma once

#include <cstdint>

namespace game {

// Body of POST "/spin".
struct SetSpinSchema {
  int32_t multiplySpin = 1;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("multiplySpin", self.multiplySpin);
  }
};

}  // namespace game
