#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "src/slot/TabButton.h"

namespace game {

// The five buttons of the main tab bar.
class TabButtonGroup : public engine::Component {
 public:
  engine::Ref<TabButton> _goShopPageButton;
  engine::Ref<TabButton> _goFriendPageButton;
  engine::Ref<TabButton> _goMapPageButton;
  engine::Ref<TabButton> _goSlotPageButton;
  engine::Ref<TabButton> _goSettingsButton;

  TabButton* GoShopPageButton() const { return _goShopPageButton.Get(); }
  TabButton* GoFriendPageButton() const { return _goFriendPageButton.Get(); }
  TabButton* GoMapPageButton() const { return _goMapPageButton.Get(); }
  TabButton* GoSlotPageButton() const { return _goSlotPageButton.Get(); }
  TabButton* GoSettingsButton() const { return _goSettingsButton.Get(); }
};

}  // namespace game
