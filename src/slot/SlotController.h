#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "src/slot/SpinButton.h"

namespace ui {
class ComponentRegistry;
}

namespace game {

// The slot machine of the slot page. So far only what the page and the spin button share
// with it: the spinning flag and its notice, the page's active flag, and the button's
// CanSpin following the energy while the slot rests.
class SlotController : public engine::Component {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  bool IsSpining = false;
  std::function<void(bool)> CheckIsSpiningAction;
  engine::Ref<game::SpinButton> SpinButton;
  bool _isActive = false;
  int32_t MultiplySpin = 1;

  void Init();
  void Pause() { _isActive = false; }
  void Resuem();
  bool SetupCanSpin() const;
  void SetSlotCondition(std::string result) { _slotCondition = std::move(result); }
  void SetupSpecificSpin(std::string condition) { _specificCondition = std::move(condition); }
  void SetupAttackType(int32_t attackType) { _tutorialType = attackType; }

 private:
  std::string _slotCondition;
  std::string _specificCondition;
  int32_t _tutorialType = 0;
};

}  // namespace game
