/*
 * Requests a list of sprites and reports each under its position in that list.
 */
#include "src/city/CitySprites.h"

#include "src/framework/GameCore.h"
#include "src/framework/SpriteLoader.h"

namespace game {

void CitySprites::Load(engine::Component& owner, const std::vector<std::string>& addresses,
                       Arrived arrived) {
  SpriteLoader* sprites = GameCore::SpriteLoader();
  if (sprites == nullptr)
    return;
  // One shared callback serves the whole batch. Empty addresses are skipped but keep their
  // position: {"a", "", "c"} can report 0 and 2.
  auto shared = std::make_shared<Arrived>(std::move(arrived));
  for (size_t i = 0; i < addresses.size(); ++i) {
    if (addresses[i].empty())
      continue;
    sprites->TryGetSprite(
        addresses[i], {&owner, [shared, i](SpritePtr sprite) { (*shared)(i, std::move(sprite)); }});
  }
}

}  // namespace game
