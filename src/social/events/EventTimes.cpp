#include "src/social/events/EventTimes.h"

#include <algorithm>

#include "platform/ui/TextLabel.h"
#include "src/framework/Extension.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameTime.h"

namespace game {

int64_t EventTimes::NowSec() {
  const GameTime* time = GameCore::Time();
  return time != nullptr ? time->NowSec() : 0;
}

EventTimes::Phase EventTimes::PhaseOf(int64_t endSec, int64_t rewardStartSec, int64_t nowSec) {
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
