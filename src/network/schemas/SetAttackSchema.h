/*
 * Names whom to attack and at which land. Set both, since the defaults are an empty uid and land
 * 0.
 */
#pragma once

#include <cstdint>
#include <string>

namespace game {

// Body of POST "/attack".
struct SetAttackSchema {
  std::string victimUid;
  int32_t interactLandId = 0;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("victimUid", self.victimUid);
    visit("interactLandId", self.interactLandId);
  }
};

}  // namespace game
