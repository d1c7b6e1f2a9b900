/*
 * Requests a sprite by its address and sets it on the image in a callback bound to the owner
 * component, where EventImages passes the image itself.
 */
#include "src/social/events/EventSprite.h"

#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Image.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameUtility.h"
#include "src/framework/SpriteLoader.h"

namespace game {

void EventSprite::Show(engine::Component& owner, ui::Image* image, const std::string& address) {
  SpriteLoader* sprites = GameCore::SpriteLoader();
  // An empty address returns before a request is made, so the image keeps its present sprite.
  if (image == nullptr || sprites == nullptr || address.empty())
    return;
  engine::Ref<ui::Image> target(image);
  sprites->TryGetSprite(address,
                        SpriteCallBack(owner, [target](std::shared_ptr<const render::Sprite> s) {
                          GameUtility::SetImage(target.Get(), std::move(s));
                        }));
}

}  // namespace game
