#pragma once

#include <cstdint>
#include <string>

namespace game {

// Declared so that replies read; the client does not use it.
struct ConditionDepensOnScheam {
  std::string gameId;
  int32_t everyPlayCount = 0;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("gameId", self.gameId);
    visit("everyPlayCount", self.everyPlayCount);
  }
};

}  // namespace game
