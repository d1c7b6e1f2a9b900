/*
 * Empties an image and loads the requested portrait into it, letting only the newest request set
 * the picture.
 */
#include "src/social/SocialPortrait.h"

#include <memory>
#include <utility>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Image.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameUtility.h"
#include "src/framework/SpriteLoader.h"

namespace game {

void SocialPortrait::Show(engine::Component& owner, ui::Image* image, const std::string& portrait,
                          uint64_t& requestCounter) {
  // Counted before the early returns, so a load already on its way is outdated even when this call
  // starts none.
  const uint64_t request = ++requestCounter;
  if (image == nullptr)
    return;
  image->SetSprite(nullptr);
  SpriteLoader* sprites = GameCore::SpriteLoader();
  if (sprites == nullptr)
    return;
  engine::Ref<ui::Image> target(image);
  // Read when the picture arrives, so the counter must still exist then: pass a member of the
  // owner, not a local.
  const uint64_t* latest = &requestCounter;
  sprites->LoadPortrait(
      portrait,
      SpriteCallBack(owner, [target, request, latest](std::shared_ptr<const render::Sprite> s) {
        if (request == *latest)
          GameUtility::SetImage(target.Get(), std::move(s));
      }));
}

}  // namespace game
