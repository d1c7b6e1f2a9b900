/*
 * Bundles a battle with the records of both sides. Each part is optional and starts empty, so a
 * reader must test each one separately.
 */
#pragma once

#include <optional>

#include "src/network/schemas/BattleSchema.h"
#include "src/network/schemas/PlayerSchema.h"

namespace game {

// Reply of a raid.
struct RaidSchema {
  std::optional<BattleSchema> battle;
  std::optional<PlayerSchema> attackerPlayer;
  std::optional<PlayerSchema> victimPlayer;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("battle", self.battle);
    visit("attackerPlayer", self.attackerPlayer);
    visit("victimPlayer", self.victimPlayer);
  }
};

}  // namespace game
