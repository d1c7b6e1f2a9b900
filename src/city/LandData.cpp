/*
 * Stores a land's four values as given, without checking their ranges.
 */
#include "src/city/LandData.h"

namespace game {

LandData::LandData(int32_t landIndex, bool isFinish, int32_t houseType, int32_t nowLevel)
    : LandIndex(landIndex), HouseType(houseType), NowLevel(nowLevel), IsFinish(isFinish) {}

}  // namespace game
