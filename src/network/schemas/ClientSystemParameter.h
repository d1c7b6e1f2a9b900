#pragma once

#include <cstdint>

namespace game {

// One system parameter: an Enums.SystemParam id and its value.
struct ClientSystemParameter {
  int32_t ID = 0;
  int32_t Parameter = 0;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("ID", self.ID);
    visit("Parameter", self.Parameter);
  }
};

}  // namespace game
