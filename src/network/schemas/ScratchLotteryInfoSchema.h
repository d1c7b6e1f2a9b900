/*
 * Describes how a scratch card looks and what it can pay. Image names dress the card, one list
 * gives the icons that may appear, and a second, separate list links winning icons to their
 * prizes.
 */
#pragma once

#include <string>
#include <vector>

#include "src/network/schemas/ScratchLotteryIconSchema.h"
#include "src/network/schemas/WinScratchLotterySchema.h"

namespace game {

// A scratch card.
struct ScratchLotteryInfoSchema {
  std::string frameImage;
  std::string backgroundImage;
  std::string coverImage;
  std::vector<ScratchLotteryIconSchema> allScratchIcons;
  std::vector<WinScratchLotterySchema> winScratchs;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("frameImage", self.frameImage);
    visit("backgroundImage", self.backgroundImage);
    visit("coverImage", self.coverImage);
    visit("allScratchIcons", self.allScratchIcons);
    visit("winScratchs", self.winScratchs);
  }
};

}  // namespace game
