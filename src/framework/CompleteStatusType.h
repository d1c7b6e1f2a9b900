#pragma once

#include <cstdint>

namespace game {

// A finished step's answer to its machine.
enum class CompleteStatusType : int32_t {
  Continue = 0,
  StopAllTasks = 1,
  Restart = 2,  // run the step again after 3000 ms
};

}  // namespace game
