/*
 * Registers the scratch-lottery row's three pictures and two buttons under the names a template
 * uses to fill them, so a name changed here must change in the template as well.
 */
#include "src/social/events/ScratchLotteryItem.h"

#include "platform/ui/Button.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "src/slot/shop/IAPProduct.h"

namespace game {

void ScratchLotteryItem::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<ScratchLotteryItem>("ScratchLotteryItem")
      .Reference("FrameImage", &ScratchLotteryItem::FrameImage)
      .Reference("CoverImage", &ScratchLotteryItem::CoverImage)
      .Reference("BackgroundImage", &ScratchLotteryItem::BackgroundImage)
      .Reference("PlayBtn", &ScratchLotteryItem::PlayBtn)
      .Reference("IAPPlayBtn", &ScratchLotteryItem::IAPPlayBtn);
}

}  // namespace game
