/*
 * Takes the remaining time as the end time minus the clock, not by adding up frame time, so late
 * or skipped ticks can't make it drift. Tick does nothing before Start or after Stop.
 */
#include "src/social/events/EventCountdown.h"

#include <algorithm>

#include "platform/ui/TextLabel.h"
#include "src/framework/Extension.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameTime.h"

namespace game {

int64_t EventCountdown::NowSec() {
  if (const GameTime* time = GameCore::Time())
    return time->NowSec();
  return GameTime().NowSec();
}

void EventCountdown::Start(int64_t endTime, ui::TextLabel* label) {
  m_label = label;
  m_endTime = endTime;
  m_remain = endTime - NowSec();
  m_running = true;
  Show(std::max<int64_t>(m_remain, 0));
}

bool EventCountdown::Tick() {
  if (!m_running)
    return false;
  // The stored value is tested before the clock is read, so an ended countdown stays ended until
  // the next Start.
  if (m_remain <= 0)
    return false;
  const int64_t remain = m_endTime - NowSec();
  if (remain != m_remain) {
    m_remain = remain;
    Show(std::max<int64_t>(remain, 0));
  }
  return m_remain > 0;
}

void EventCountdown::Show(int64_t seconds) const {
  if (ui::TextLabel* label = m_label.Get())
    label->SetText(Extension::ToTime(seconds, false, false));
}

}  // namespace game
