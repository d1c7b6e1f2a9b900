/*
 * Tells whether a step is waiting, under way or done.
 */
#pragma once

#include <cstdint>

namespace game {

enum class StateStatus : int32_t {
  Ready = 0,
  Running = 1,
  Finished = 2,
};

}  // namespace game
