/*
 * Fills a badge with an icon, an amount and an optional amount background. The text and background
 * change at once, while the icon arrives through a callback from the sprite loader. Each setup
 * takes a new request number, which ties a callback to the setup that asked for it.
 */
#include "src/slot/RewardItem.h"

#include <memory>

#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameUtility.h"
#include "src/framework/SpriteLoader.h"

namespace game {

void RewardItem::SetupItem(const std::string& itemImageKey, const std::string& amount,
                           bool showAmount) {
  SetupItem(itemImageKey, amount, showAmount, false);
}

void RewardItem::SetupItem(const std::string& itemImageKey, const std::string& amount,
                           bool showAmount, bool /*showDarkBg*/) {
  m_requestedKey = itemImageKey;
  // Raised before the request goes out, so a callback that comes back immediately already finds
  // its own number.
  const uint64_t request = ++m_request;
  RequestSprite(itemImageKey, request);
  if (ui::TextLabel* label = _itemAmount.Get())
    label->SetText(amount);
  GameUtility::SetObjectActive(_amountBG, showAmount);
}

void RewardItem::RequestSprite(const std::string& itemImageKey, uint64_t request) {
  game::SpriteLoader* sprites = GameCore::SpriteLoader();
  // Without a loader the icon stays as it was; the amount is still filled in.
  if (sprites == nullptr)
    return;
  sprites->TryGetSprite(itemImageKey,
                        {this, [this, request](std::shared_ptr<const render::Sprite> sprite) {
                           // If the badge asks for one icon as request 1 and another as request 2,
                           // a late answer to the first compares 2 with 1 and is dropped, so it
                           // cannot cover the newer icon.
                           if (m_request == request)
                             GameUtility::SetImage(_itemIcon.Get(), std::move(sprite));
                         }});
}

void RewardItem::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<RewardItem>("RewardItem")
      .Reference("_itemIcon", &RewardItem::_itemIcon)
      .Reference("_amountBG", &RewardItem::_amountBG)
      .Reference("_itemAmount", &RewardItem::_itemAmount)
      .Reference("_darkBackground", &RewardItem::_darkBackground);
}

}  // namespace game
