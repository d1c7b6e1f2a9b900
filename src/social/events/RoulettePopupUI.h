#pragma once

#include <any>
#include <functional>

#include "platform/engine/Ref.h"
#include "src/framework/ui/UIPageAnimator.h"

namespace ui {
class Button;
class ComponentRegistry;
class Image;
}  // namespace ui

namespace game {

// The event-over popup (UIPageType::RoulettePopupUI): the event's title on its background;
// its one button runs the opener's action, which closes every page.
class RoulettePopupUI : public UIPageAnimator {
 public:
  RoulettePopupUI();
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  engine::Ref<ui::Image> m_titleImage;
  engine::Ref<ui::Image> m_bgImage;
  engine::Ref<ui::Button> m_closeBtn;
  std::function<void()> OnClickedClose;

  void OnConfirmClicked();

 protected:
  void OnInit() override;
  void OnOpen(const std::any& data) override;
  // Only the button ends the event: a tap beside it would skip the closing of the pages.
  bool CanCloseFromBackground() override { return false; }
};

}  // namespace game
