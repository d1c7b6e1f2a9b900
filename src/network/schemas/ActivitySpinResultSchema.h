/*
 * Links a spin's id to its game and its item; both objects are optional, so test each before use.
 */
#pragma once

#include <optional>
#include <string>

#include "src/network/schemas/SpinItemSchema.h"
#include "src/network/schemas/SpinResultGameInfo.h"

namespace game {

// A pending result of an event.
struct ActivitySpinResultSchema {
  std::optional<SpinResultGameInfo> game;
  // Text, as in the take_spin_result body, so it can be sent back unchanged.
  std::string spinId;
  std::optional<SpinItemSchema> spinItem;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("game", self.game);
    visit("spinId", self.spinId);
    visit("spinItem", self.spinItem);
  }
};

}  // namespace game
