#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace ui {
class Button;
class ComponentRegistry;
class Image;
}  // namespace ui

namespace game {

class IAPProduct;

// One card of the scratch-lottery list: its pictures, the play button of a free card and the
// store button of a paid one.
class ScratchLotteryItem : public engine::Component {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  engine::Ref<ui::Image> FrameImage;
  engine::Ref<ui::Image> CoverImage;
  engine::Ref<ui::Image> BackgroundImage;
  engine::Ref<ui::Button> PlayBtn;
  engine::Ref<IAPProduct> IAPPlayBtn;
};

}  // namespace game
