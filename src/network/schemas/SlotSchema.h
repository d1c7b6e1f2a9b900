/*
 * Joins the outcome of a spin to a player record. Both are optional and start empty, so test each
 * before use.
 */
#pragma once

#include <optional>

#include "src/network/schemas/PlayerSchema.h"
#include "src/network/schemas/SpinSchema.h"

namespace game {

// Reply of a slot spin.
struct SlotSchema {
  std::optional<SpinSchema> spinResult;
  std::optional<PlayerSchema> player;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("spinResult", self.spinResult);
    visit("player", self.player);
  }
};

}  // namespace game
