#pragma once

#include <cstdint>

namespace game {

// What happens to a page when another page opens above it.
enum class UIPauseMode : int32_t {
  Hide = 0,             // loses focus and is hidden
  StayAndNotFocus = 1,  // stays visible, no per-frame update
  StayAndInFocus = 2,   // untouched
  DecideFromTopUI = 3,  // takes the opener's mode; passed itself, acts as Hide
};

}  // namespace game
