#include "src/city/CityControllerBase.h"

#include "platform/engine/Log.h"

namespace game {

void CityControllerBase::Initialize(std::string cityIndex) {
  (void)cityIndex;
}

CityControllerBase::SpritePtr CityControllerBase::GetHouseSprite(int index) {
  if (index < 0 || static_cast<size_t>(index) >= _houseSprites.size()) {
    engine::Log::Warning("[CityControllerBase] city " + CityID + " has no house picture " +
                         std::to_string(index) + " of " + std::to_string(_houseSprites.size()));
    return nullptr;
  }
  return _houseSprites[static_cast<size_t>(index)];
}

}  // namespace game
