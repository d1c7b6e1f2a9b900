#pragma once

#include <cstdint>

namespace ui {
class TextLabel;
}

namespace game {

// The prize-wheel pages' clock rules: times in whole Unix seconds against the
// server-corrected clock, the phase found by testing the claim start first, and a countdown
// kept in the page's own fields whose label is first written at the first whole-second change
// (EventCountdown writes it at its start).
class EventTimes {
 public:
  enum class Phase { Running, Preparing, Claim };

  // Server-corrected Unix seconds.
  static int64_t NowSec();
  // Unix ms to whole seconds, truncating.
  static int64_t ToSec(int64_t unixMs) { return unixMs / 1000; }
  static Phase PhaseOf(int64_t endSec, int64_t rewardStartSec, int64_t nowSec);
  // One frame of a countdown to `endTime`: recomputes the remaining seconds and, when they
  // differ from `currentRemainTime`, stores them and rewrites `label`. True once the stored
  // value is zero or less.
  static bool Countdown(int64_t endTime, int64_t& currentRemainTime, ui::TextLabel* label);
};

}  // namespace game
