/*
 * Carries one bool to event handlers, fixed once constructed.
 */
#pragma once

#include "src/framework/EventArgs.h"

namespace game {

class BoolArgs : public EventArgs {
 public:
  explicit BoolArgs(bool value) : m_value(value) {}
  bool Value() const { return m_value; }

 private:
  const bool m_value;
};

}  // namespace game
