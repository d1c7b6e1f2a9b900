#pragma once

#include "platform/engine/Ref.h"
#include "platform/ui/Image.h"
#include "src/slot/TabPage.h"

namespace game {

// Main tab 3, the slot machine's page, with its own coin and energy counters.
class SlotTabPage : public TabPage {
 public:
  engine::Ref<ui::Image> _coinsImage;
  engine::Ref<ui::Image> _energyImage;

  ui::Image* CoinsImage() const { return _coinsImage.Get(); }
  ui::Image* EnergyImage() const { return _energyImage.Get(); }

  void Init() override;
  void Resume() override;
  void Pause() override;
};

}  // namespace game
