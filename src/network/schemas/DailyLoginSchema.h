/*
 * Combines the rewards for single days and for targets with the player's own standing, so that one
 * object describes the whole sign-in state.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "src/network/schemas/DayBonusSchema.h"
#include "src/network/schemas/TargetBonusSchema.h"

namespace game {

// The daily log-in state.
struct DailyLoginSchema {
  std::vector<DayBonusSchema> dayBonus;
  std::vector<TargetBonusSchema> targetBonus;
  // False until filled, so a default-built state does not allow signing in.
  bool canSign = false;
  int32_t lifeCycleSignCount = 0;
  int32_t targetCount = 0;
  // A list of numbers and not of flags: look a target up by value, not by position.
  std::vector<int32_t> takeTargetIndexs;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("dayBonus", self.dayBonus);
    visit("targetBonus", self.targetBonus);
    visit("canSign", self.canSign);
    visit("lifeCycleSignCount", self.lifeCycleSignCount);
    visit("targetCount", self.targetCount);
    visit("takeTargetIndexs", self.takeTargetIndexs);
  }
};

}  // namespace game
