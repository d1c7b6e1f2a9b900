#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "src/network/schemas/ActivityGameType.h"
#include "src/network/schemas/RouletteInfoSchema.h"

namespace game {

// A prize wheel of an event.
struct RouletteGameSchema {
  int32_t id = 0;
  ActivityGameType play{};
  std::string iapProduct;  // empty for a free wheel
  std::optional<RouletteInfoSchema> wheel;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("id", self.id);
    visit("play", self.play);
    visit("iapProduct", self.iapProduct);
    visit("wheel", self.wheel);
  }
};

}  // namespace game
