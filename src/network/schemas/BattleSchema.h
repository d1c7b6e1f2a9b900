/*
 * Records who attacked whom, in what way, when and for how many coins, with the attacker's profile
 * as an optional extra beside the id.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "src/network/schemas/AttackerSchema.h"
#include "src/network/schemas/StolenCoinCountSchema.h"

namespace game {

// A battle report.
struct BattleSchema {
  std::string attackerId;
  std::string victimId;
  // Plain text and not an enum, so a word outside these three still reads.
  std::string interactType;  // "Attack", "Raid" or "Defended"
  // Fixed width with the largest unit first, so comparing the strings orders reports by time.
  std::string timeStamp;     // UTC, "yyyy-MM-ddTHH:mm:ss.fffZ"
  // Test for presence first; an absent object is not a zero count.
  std::optional<StolenCoinCountSchema> stolenCoinCount;
  int64_t earnCoinCount = 0;
  std::optional<AttackerSchema> attacker;
  int32_t multiplySpin = 0;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("attackerId", self.attackerId);
    visit("victimId", self.victimId);
    visit("interactType", self.interactType);
    visit("timeStamp", self.timeStamp);
    visit("stolenCoinCount", self.stolenCoinCount);
    visit("earnCoinCount", self.earnCoinCount);
    visit("attacker", self.attacker);
    visit("multiplySpin", self.multiplySpin);
  }
};

}  // namespace game
