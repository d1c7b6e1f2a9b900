#pragma once

#include <cstdint>

namespace game {

// One land of a city: its place, the house type on it (0 = none), the house level (0 empty to
// 4 complete) and the server's completed flag.
class LandData {
 public:
  LandData(int32_t landIndex, bool isFinish, int32_t houseType, int32_t nowLevel);

  int32_t LandIndex = 0;
  int32_t HouseType = 0;
  int32_t NowLevel = 0;
  bool IsFinish = false;

  bool operator==(const LandData&) const = default;
};

}  // namespace game
