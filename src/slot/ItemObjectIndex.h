#pragma once

#include <cstdint>

namespace game {

// The 3D object a reward flight uses instead of its icon; n > 0 selects object n - 1.
enum class ItemObjectIndex : int32_t {
  None = 0,
  Coin = 1,
};

}  // namespace game
