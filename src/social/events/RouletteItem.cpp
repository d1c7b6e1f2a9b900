/*
 * Declares the fields a wheel sector takes from its template and picks its divider sprite by
 * design index. The icon, amount and placement are public references that aren't filled here.
 */
#include "src/social/events/RouletteItem.h"

#include "platform/engine/Log.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "src/social/events/EventImages.h"

namespace game {

void RouletteItem::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<RouletteItem>("RouletteItem")
      .Reference("ItemInfoTrans", &RouletteItem::ItemInfoTrans)
      .Reference("ItemCountText", &RouletteItem::ItemCountText)
      .Reference("ItemImage", &RouletteItem::ItemImage)
      .Reference("_intervalImage", &RouletteItem::_intervalImage)
      .Property<std::vector<std::string>>(
          "_intervalSprites", [](const RouletteItem& item) { return item._intervalSprites; },
          [](RouletteItem& item, const std::vector<std::string>& sprites) {
            item._intervalSprites = sprites;
          },
          ui::TemplateProperty::Asset::SpriteAddress);
}

void RouletteItem::SetupIntervalImage(int id) {
  // The negative test comes first, because casting -1 to size_t would give a huge index. With
  // three sprites, id 3 is refused and logged as design 4, since the message counts from 1.
  if (id < 0 || static_cast<size_t>(id) >= _intervalSprites.size()) {
    engine::Log::Error("RouletteItem: no divider for wheel design " + std::to_string(id + 1));
    return;
  }
  EventImages::Load(_intervalImage.Get(), _intervalSprites[static_cast<size_t>(id)]);
}

}  // namespace game
