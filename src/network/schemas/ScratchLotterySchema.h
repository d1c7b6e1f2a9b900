#pragma once

#include <string>
#include <vector>

namespace game {

// The face of a scratch card.
struct ScratchLotterySchema {
  std::vector<std::string> displayScratchIcons;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("displayScratchIcons", self.displayScratchIcons);
  }
};

}  // namespace game
