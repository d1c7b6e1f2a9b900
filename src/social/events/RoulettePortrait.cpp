#include "src/social/events/RoulettePortrait.h"

#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Image.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameUtility.h"
#include "src/framework/SpriteLoader.h"
#include "src/framework/ui/RankingData.h"

namespace game {

void RoulettePortrait::Show(engine::Component& owner, ui::Image* image, const RankingData& player,
                            uint64_t& requestCounter) {
  const uint64_t request = ++requestCounter;
  SpriteLoader* sprites = GameCore::SpriteLoader();
  if (image == nullptr || sprites == nullptr)
    return;
  image->SetSprite(nullptr);
  std::string portrait;
  if (player.PortraitId.rfind("pop", 0) == 0)
    portrait = player.PortraitId;
  else if (player.FacebookId > 0)
    portrait = std::to_string(player.FacebookId);
  engine::Ref<ui::Image> target(image);
  const uint64_t* latest = &requestCounter;
  sprites->LoadPortrait(
      portrait,
      SpriteCallBack(owner, [target, request, latest](std::shared_ptr<const render::Sprite> s) {
        if (request == *latest)
          GameUtility::SetImage(target.Get(), std::move(s));
      }));
}

}  // namespace game
