#pragma once

#include <any>

#include "platform/engine/Ref.h"
#include "src/framework/ui/UIPageAnimator.h"

namespace ui {
class Button;
class ComponentRegistry;
class Image;
}  // namespace ui

namespace game {

// The rules of a scratch-lottery event (UIPageType::ScratchLotteryInfoUI); the event gives
// the page's background and title pictures while it is current.
class ScratchLotteryInfoUI : public UIPageAnimator {
 public:
  ScratchLotteryInfoUI();
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  engine::Ref<ui::Image> _bgImage;
  engine::Ref<ui::Image> _titleImage;
  engine::Ref<ui::Button> _closeBtn;

 protected:
  void OnInit() override;
  void OnOpen(const std::any& data) override;
};

}  // namespace game
