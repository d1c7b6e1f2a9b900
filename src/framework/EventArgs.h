#pragma once

namespace game {

// Base of every bus argument. Events without data pass the shared Empty() instance;
// handlers that expect data downcast with dynamic_cast and test the result.
class EventArgs {
 public:
  EventArgs() = default;
  virtual ~EventArgs() = default;
  EventArgs(const EventArgs&) = delete;
  EventArgs& operator=(const EventArgs&) = delete;

  static const EventArgs& Empty() {
    static const EventArgs s_empty;
    return s_empty;
  }
};

}  // namespace game
