#pragma once

#include <string>

namespace game {

// An icon that can appear under a scratch cover.
struct ScratchLotteryIconSchema {
  std::string icon;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("icon", self.icon);
  }
};

}  // namespace game
