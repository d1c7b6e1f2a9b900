#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/render/Sprite.h"
#include "src/city/Land.h"

namespace game {

// Base of a city view: the own city and the target city. Holds the city's house pictures
// (intact at 2t - 2, damaged at 2t - 1 for house type t) and its five lands.
class CityControllerBase : public engine::Component {
 public:
  using SpritePtr = std::shared_ptr<const render::Sprite>;

  std::vector<SpritePtr> _houseSprites;
  std::vector<engine::Ref<Land>> _landArr;  // by land index
  std::string CityID;                       // the city's 0-based index as decimal text

  virtual void Initialize(std::string cityIndex);
  // The picture at `index`; none, logged, outside the list.
  virtual SpritePtr GetHouseSprite(int index);
};

}  // namespace game
