#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/render/Sprite.h"

namespace game {

// The pictures a city's template names by catalogue address (houses, scaffolds). They load
// through the sprite loader; one cached already arrives inside the call, the others in a later
// frame, so the owner is told of each arrival and can redraw what it showed without it.
class CitySprites {
 public:
  using SpritePtr = std::shared_ptr<const render::Sprite>;
  using Arrived = std::function<void(size_t index, SpritePtr sprite)>;

  // Asks for every address in order; `arrived` runs for each one that loads while `owner`
  // lives. Without a sprite loader nothing arrives.
  static void Load(engine::Component& owner, const std::vector<std::string>& addresses,
                   Arrived arrived);
};

}  // namespace game
