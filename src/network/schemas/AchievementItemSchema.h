/*
 * Passes each field to the visitor under its JSON key; Self may be const or not, so one list can
 * serve both reading and writing.
 */
#pragma once

#include <cstdint>
#include <string>

namespace game {

// An achievement's goal and progress.
struct AchievementItemSchema {
  int32_t id = 0;
  std::string name;
  std::string icon;
  int32_t amount = 0;
  // Wider than amount, so comparing the two is done in 64 bits.
  int64_t currentAmount = 0;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("id", self.id);
    visit("name", self.name);
    visit("icon", self.icon);
    visit("amount", self.amount);
    visit("currentAmount", self.currentAmount);
  }
};

}  // namespace game
