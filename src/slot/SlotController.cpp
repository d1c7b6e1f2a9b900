#include "src/slot/SlotController.h"

#include "platform/ui/ComponentRegistry.h"
#include "src/network/EnergyManager.h"
#include "src/network/PlayerDataController.h"

namespace game {

void SlotController::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<SlotController>("SlotController")
      .Reference("SpinButton", &SlotController::SpinButton);
}

void SlotController::Init() {
  if (EnergyManager* energy = EnergyManager::Instance())
    energy->Observe(
        [this](int32_t, int32_t newAmount) {
          if (_isActive && !IsSpining) {
            if (game::SpinButton* button = SpinButton.Get())
              button->CanSpin = newAmount > 0;
          }
        },
        *this);
}

void SlotController::Resuem() {
  _isActive = true;
  if (IsSpining)
    return;
  if (game::SpinButton* button = SpinButton.Get())
    button->CanSpin = SetupCanSpin();
}

bool SlotController::SetupCanSpin() const {
  return PlayerDataController::EnergyCount() > 0;
}

}  // namespace game
