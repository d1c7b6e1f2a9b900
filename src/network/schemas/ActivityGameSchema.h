/*
 * Ties a game's id and kind to the condition for its free play, visited in declaration order.
 */
#pragma once

#include <cstdint>
#include <optional>

#include "src/network/schemas/ActivityGameType.h"
#include "src/network/schemas/ConditionSchema.h"

namespace game {

// One game of an event.
struct ActivityGameSchema {
  int32_t id = 0;
  ActivityGameType play{};
  // Empty is distinct from a condition whose counts are all 0.
  std::optional<ConditionSchema> condition;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("id", self.id);
    visit("play", self.play);
    visit("condition", self.condition);
  }
};

}  // namespace game
