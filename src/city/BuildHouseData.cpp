/*
 * Stores a house's type, area and prices; the built state keeps its defaults.
 */
#include "src/city/BuildHouseData.h"

namespace game {

BuildHouseData::BuildHouseData(int32_t houseType, int32_t areaIndex,
                               std::array<int32_t, 4> housePrice)
    : HouseType(houseType), AreaIndex(areaIndex), HousePrice(housePrice) {}

}  // namespace game
