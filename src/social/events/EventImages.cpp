/*
 * Requests a named sprite and sets it on the image in the loader's callback. While the request is
 * open the image is held through a Ref, and the callback asks that Ref for the image instead of
 * using the raw pointer.
 */
#include "src/social/events/EventImages.h"

#include <memory>

#include "platform/engine/Ref.h"
#include "platform/ui/Image.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameUtility.h"
#include "src/framework/SpriteLoader.h"

namespace game {

void EventImages::Load(ui::Image* image, const std::string& spriteName) {
  SpriteLoader* sprites = GameCore::SpriteLoader();
  if (image == nullptr || spriteName.empty() || sprites == nullptr)
    return;
  engine::Ref<ui::Image> target(image);
  sprites->TryGetSprite(spriteName, {target, [target](std::shared_ptr<const render::Sprite> s) {
                                       GameUtility::SetImage(target.Get(), std::move(s));
                                     }});
}

}  // namespace game
