#pragma once

#include "src/slot/TabPage.h"

namespace game {

// Main tab 0, the shop. So far only the page root, which the controller slides into line.
class ShopTabPage : public TabPage {
 public:
  void Init() override;
  void Resume() override;
  void Pause() override;
};

}  // namespace game
