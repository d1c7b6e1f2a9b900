#pragma once

#include <array>
#include <cstdint>

namespace game {

// One house of a city's build list: its type, whether its land is special, and the price of
// each step from level n to n + 1.
class BuildHouseData {
 public:
  BuildHouseData(int32_t houseType, int32_t areaIndex, std::array<int32_t, 4> housePrice);

  int32_t HouseType = 0;
  int32_t AreaIndex = 0;  // non-zero: a special land whose complete house shines
  std::array<int32_t, 4> HousePrice{};
  bool HasBuilt = false;  // set by the own city
  int32_t BuiltLandIndex = 0;

  bool operator==(const BuildHouseData&) const = default;
};

}  // namespace game
