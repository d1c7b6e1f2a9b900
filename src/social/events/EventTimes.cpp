/*
 * Holds the clock arithmetic of the prize-wheel pages without any state of its own; the caller
 * keeps the remaining seconds between calls.
 */
#include "src/social/events/EventTimes.h"

#include <algorithm>

#include "platform/ui/TextLabel.h"
#include "src/framework/Extension.h"
#include "src/social/events/EventCountdown.h"

namespace game {

int64_t EventTimes::NowSec() {
  return EventCountdown::NowSec();
}

EventTimes::Phase EventTimes::PhaseOf(int64_t endSec, int64_t rewardStartSec, int64_t nowSec) {
  // With end 100 and claim start 160, 99 gives Running, 100 and 159 give Preparing, and 160 gives
  // Claim.
  if (nowSec < rewardStartSec)
    return nowSec < endSec ? Phase::Running : Phase::Preparing;
  return Phase::Claim;
}

bool EventTimes::Countdown(int64_t endTime, int64_t& currentRemainTime, ui::TextLabel* label) {
  const int64_t remain = endTime - NowSec();
  if (remain != currentRemainTime) {
    currentRemainTime = remain;
    if (label != nullptr)
      label->SetText(Extension::ToTime(std::max<int64_t>(remain, 0), false, false));
  }
  return currentRemainTime <= 0;
}

}  // namespace game
