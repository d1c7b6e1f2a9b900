#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace ui {

class Toggle;

// At most one of its toggles is on; with allowSwitchOff false, the on one stays on when tapped.
class ToggleGroup : public engine::Component {
 public:
  bool allowSwitchOff = false;

  void Register(Toggle& toggle);
  void Unregister(Toggle& toggle);
  // Switches the others off (with notification) when `toggle` turned on.
  void NotifyToggleOn(Toggle& toggle);
  bool AnyTogglesOn() const;

 private:
  std::vector<engine::Ref<Toggle>> m_toggles;
};

}  // namespace ui
