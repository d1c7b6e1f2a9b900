#pragma once

#include <any>

#include "platform/engine/Ref.h"
#include "src/framework/ui/UIPageAnimator.h"

namespace ui {
class Button;
class ComponentRegistry;
class Image;
class TextLabel;
}  // namespace ui

namespace game {

// The big-win popup after a claimed scratch card: the prize in dollars with thousands
// separators under a picture in the device's system language, while the prize's icons fly
// to the player's balances.
class ScratchLotteryResultPopup : public UIPageAnimator {
 public:
  ScratchLotteryResultPopup();
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  engine::Ref<ui::Image> _bigWinEnImg;
  engine::Ref<ui::Image> _bigWinJpImg;
  engine::Ref<ui::TextLabel> _prizeText;
  engine::Ref<ui::Button> _closeBtn;  // closes it, as a tap on its background does

 protected:
  void OnInit() override;
  void OnOpen(const std::any& data) override;
};

}  // namespace game
