#pragma once

#include <cstdint>

namespace game {

// Open data of the scratch-lottery rules page.
struct ScratchLotteryInfoUIData {
  int32_t ActivityID = 0;
};

}  // namespace game
