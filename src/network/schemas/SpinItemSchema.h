#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "src/network/schemas/ScratchLotterySchema.h"

namespace game {

// A prize of a wheel or a card.
struct SpinItemSchema {
  int32_t index = 0;  // the wheel slot won, 0-based into RouletteInfoSchema.items
  int32_t id = 0;
  std::string name;
  std::string icon;
  int64_t amount = 0;
  std::optional<ScratchLotterySchema> scratchLottery;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("index", self.index);
    visit("id", self.id);
    visit("name", self.name);
    visit("icon", self.icon);
    visit("amount", self.amount);
    visit("scratchLottery", self.scratchLottery);
  }
};

}  // namespace game
