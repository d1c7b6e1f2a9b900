#pragma once

#include "src/slot/TabPage.h"

namespace game {

// Main tab 4, the settings. So far only the page root, which the controller slides into line.
class SettingsTabPage : public TabPage {
 public:
  void Init() override;
  void Resume() override;
  void Pause() override;
};

}  // namespace game
