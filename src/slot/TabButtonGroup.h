#pragma once

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "src/slot/TabButton.h"

namespace ui {
class ComponentRegistry;
}

namespace game {

class TabPageController;

// The main tab bar: five buttons, exactly one selected once Init has run. Selecting the
// button of tab i switches the pages to tab i; that is the only way a tap or a swipe
// changes the page.
class TabButtonGroup : public engine::Component {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  engine::Ref<ui::CanvasGroup> _canvasGroup;
  engine::Ref<ui::RectTransform> _rectTransform;
  engine::Ref<TabButton> _goShopPageButton;
  engine::Ref<TabButton> _goFriendPageButton;
  engine::Ref<TabButton> _goMapPageButton;
  engine::Ref<TabButton> _goSlotPageButton;
  engine::Ref<TabButton> _goSettingsButton;
  // The pages the buttons switch; the scene binds them.
  engine::Ref<TabPageController> _tabPageController;
  // How far below its place the hidden bar sits, in canvas units: out of sight.
  float _hideDistance = 128.0f;

  TabButton* GoShopPageButton() const { return _goShopPageButton.Get(); }
  TabButton* GoFriendPageButton() const { return _goFriendPageButton.Get(); }
  TabButton* GoMapPageButton() const { return _goMapPageButton.Get(); }
  TabButton* GoSlotPageButton() const { return _goSlotPageButton.Get(); }
  TabButton* GoSettingsButton() const { return _goSettingsButton.Get(); }
  TabButton* SelectedButton() const { return _selectedTabButton.Get(); }

  void Init();
  void Pause() { Hide(); }
  void Resume() { Show(); }
  void Hide();
  void Show();
  virtual void OnTabSelected(TabButton* nowButton);
  // A tap on the button of that tab index; any other index does nothing.
  void TriggerSpecificButton(int32_t index);
  // The button of a tab index, or nullptr.
  TabButton* ButtonOf(int32_t index) const;

 protected:
  void Awake() override;

 private:
  void Install(TabButton* button);
  void MoveTo(float y, bool receiveTouches);

  engine::Ref<TabButton> _selectedTabButton;
  tween::Tween _seq;
  bool _isFirst = true;
  bool _bound = false;
  float _showPosition = 0.0f;
  float _hidePosition = 0.0f;
};

}  // namespace game
