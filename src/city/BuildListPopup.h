#pragma once

#include <array>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/render/Vector2.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "src/city/BuildList.h"
#include "src/framework/ui/UIPageAnimator.h"

namespace game {

// The build-list dialog: one row per land of the current city, shared by every own city.
class BuildListPopup : public UIPageAnimator {
 public:
  BuildListPopup();

  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  std::vector<engine::Ref<BuildList>> BuildLists;  // row i for land i
  engine::Ref<ui::Button> _closeBtn;
  engine::Ref<ui::RectTransform> _panel;
  engine::Ref<ui::ScrollRect> _listScrollRect;
  engine::Ref<ui::Image> _alphaPanel;  // a fade strip that follows the scroll position
  render::Vector2 _Initpos{};

  BuildList* Row(int index) const;
  void OnCloseButtonPress();
  void OnScroll(render::Vector2 position);

 protected:
  void OnStart() override;
  void OnClose() override;
  void OnOpened(const std::any& data) override;
};

}  // namespace game
