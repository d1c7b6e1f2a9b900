/*
 * Event arguments that carry one 32-bit integer, fixed at construction by the const member.
 */
#pragma once

#include <cstdint>

#include "src/framework/EventArgs.h"

namespace game {

class Int1Args : public EventArgs {
 public:
  explicit Int1Args(int32_t value) : m_value(value) {}
  int32_t Value() const { return m_value; }

 private:
  const int32_t m_value;
};

}  // namespace game
