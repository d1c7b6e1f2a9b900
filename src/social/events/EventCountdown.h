#pragma once

#include <cstdint>

#include "platform/engine/Ref.h"

namespace ui {
class TextLabel;
}

namespace game {

// A countdown to an event time in server-corrected Unix seconds, shown from its start. Each
// Tick recomputes the remaining whole seconds and rewrites the label (hours:minutes:seconds,
// no day part, no sign) only when that value changed; the end is the stored value being zero
// or less.
class EventCountdown {
 public:
  static int64_t NowSec();

  void Start(int64_t endTime, ui::TextLabel* label);
  // False once the countdown has ended (it then shows zero).
  bool Tick();
  bool Running() const { return m_running; }
  bool Ended() const { return m_running && m_remain <= 0; }
  int64_t EndTime() const { return m_endTime; }
  int64_t Remaining() const { return m_remain; }
  void Stop() { m_running = false; }

 private:
  void Show(int64_t seconds) const;

  engine::Ref<ui::TextLabel> m_label;
  int64_t m_endTime = 0;
  int64_t m_remain = 0;
  bool m_running = false;
};

}  // namespace game
