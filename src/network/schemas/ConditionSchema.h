/*
 * Gathers two counts and a list of dependencies, visited together; by default the counts are zero
 * and the list is empty.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "src/network/schemas/ConditionDepensOnScheam.h"

namespace game {

// When a free play is due.
struct ConditionSchema {
  int32_t everySpinCount = 0;
  // An unfilled count also holds 0, so it looks the same as a 0 that was sent.
  int32_t everyMinutesCount = 0;
  std::vector<ConditionDepensOnScheam> dependsOn;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("everySpinCount", self.everySpinCount);
    visit("everyMinutesCount", self.everyMinutesCount);
    visit("dependsOn", self.dependsOn);
  }
};

}  // namespace game
