#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>

#include "platform/engine/Scheduler.h"
#include "platform/engine/Task.h"

namespace engine {

// One suspension on the frame loop: a frame, a delay, the end of the frame, or a
// condition. Unregisters itself when its frame is destroyed, so a cancelled task is
// never resumed.
class WaitAwaiter {
 public:
  WaitAwaiter(WaitKind kind, double ms, std::function<bool()> condition = {});
  ~WaitAwaiter();
  WaitAwaiter(const WaitAwaiter&) = delete;
  WaitAwaiter& operator=(const WaitAwaiter&) = delete;

  bool await_ready();
  template <typename Promise>
  void await_suspend(std::coroutine_handle<Promise> handle) {
    Register(handle, detail::PromiseOf(handle));
  }
  void await_resume() { m_id = 0; }

 private:
  void Register(std::coroutine_handle<> handle, PromiseBase* promise);

  WaitKind m_kind;
  double m_ms;
  std::function<bool()> m_condition;
  uint64_t m_id = 0;
};

// The next frame's continuation phase.
inline WaitAwaiter NextFrame() {
  return WaitAwaiter(WaitKind::NextFrame, 0.0);
}
// The end of this frame (after drawing); from the end-of-frame phase itself, the next frame's end.
inline WaitAwaiter EndOfFrame() {
  return WaitAwaiter(WaitKind::EndOfFrame, 0.0);
}
// Game time: stands still while the time scale is 0. A delay of 0 still waits one frame.
inline WaitAwaiter Delay(double milliseconds) {
  return WaitAwaiter(WaitKind::GameDelay, milliseconds);
}
// Unscaled time: runs while the game is paused.
inline WaitAwaiter DelayRealtime(double milliseconds) {
  return WaitAwaiter(WaitKind::RealtimeDelay, milliseconds);
}
// Tested at once, then once per frame.
inline WaitAwaiter WaitUntil(std::function<bool()> condition) {
  return WaitAwaiter(WaitKind::Condition, 0.0, std::move(condition));
}
inline WaitAwaiter WaitWhile(std::function<bool()> condition) {
  return WaitUntil([condition = std::move(condition)] { return !condition(); });
}

}  // namespace engine
