#pragma once

#include <cstdint>
#include <string>

namespace game {

// The attacker's public profile in a battle report.
struct AttackerSchema {
  std::string name;
  std::string iconName;
  int64_t facebookId = 0;
  int32_t starCount = 0;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("name", self.name);
    visit("iconName", self.iconName);
    visit("facebookId", self.facebookId);
    visit("starCount", self.starCount);
  }
};

}  // namespace game
