/*
 * Describes an event by two time windows, a spin count, optional pictures and its list of games.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "src/network/schemas/ActivityGameSchema.h"
#include "src/network/schemas/ActivityImageInfo.h"

namespace game {

// A timed event that runs now.
struct ActivitySchema {
  int32_t id = 0;
  std::string entryIcon;
  std::string entryRewardIcon;
  // Milliseconds need the 64 bits: a time such as 1700000000000 does not fit an int32.
  int64_t startAt = 0;        // Unix ms
  int64_t endAt = 0;          // Unix ms
  // The reward window is separate from the event's own and nothing here orders the two, so compare
  // with the right pair.
  int64_t rewardStartAt = 0;  // Unix ms
  int64_t rewardEndAt = 0;    // Unix ms
  int32_t spinCount = 0;
  // Can be absent as a whole, so test it before reading a picture.
  std::optional<ActivityImageInfo> info;
  std::vector<ActivityGameSchema> games;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("id", self.id);
    visit("entryIcon", self.entryIcon);
    visit("entryRewardIcon", self.entryRewardIcon);
    visit("startAt", self.startAt);
    visit("endAt", self.endAt);
    visit("rewardStartAt", self.rewardStartAt);
    visit("rewardEndAt", self.rewardEndAt);
    visit("spinCount", self.spinCount);
    visit("info", self.info);
    visit("games", self.games);
  }
};

}  // namespace game
