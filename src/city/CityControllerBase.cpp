/*
 * Keeps a city's house pictures in step with their address list and hands them out by index. A new
 * list empties the entries at once, and each picture fills its own entry as it arrives.
 */
#include "src/city/CityControllerBase.h"

#include "platform/engine/Log.h"
#include "src/city/CitySprites.h"

namespace game {

void CityControllerBase::Initialize(std::string cityIndex) {
  (void)cityIndex;
}

// An entry whose picture is still loading comes back as null without a warning; only a bad index
// is logged.
CityControllerBase::SpritePtr CityControllerBase::GetHouseSprite(int index) {
  if (index < 0 || static_cast<size_t>(index) >= _houseSprites.size()) {
    engine::Log::Warning("[CityControllerBase] city " + CityID + " has no house picture " +
                         std::to_string(index) + " of " + std::to_string(_houseSprites.size()));
    return nullptr;
  }
  return _houseSprites[static_cast<size_t>(index)];
}

void CityControllerBase::SetHouseSpriteAddresses(std::vector<std::string> addresses) {
  m_houseSpriteAddresses = std::move(addresses);
  // Sized before the load starts, because a cached picture arrives inside `Load` and needs its
  // entry.
  _houseSprites.assign(m_houseSpriteAddresses.size(), nullptr);
  const uint64_t generation = ++m_spriteGeneration;
  CitySprites::Load(*this, m_houseSpriteAddresses, [this, generation](size_t i, SpritePtr sprite) {
    if (generation != m_spriteGeneration || i >= _houseSprites.size())
      return;
    _houseSprites[i] = std::move(sprite);
    OnHouseSpriteArrived(i);
  });
}

}  // namespace game
