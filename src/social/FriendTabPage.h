#pragma once

#include "src/slot/TabPage.h"

namespace game {

// Main tab 1, the friends. So far only the page root, which the controller slides into line.
class FriendTabPage : public TabPage {
 public:
  void Init() override;
  void Resume() override;
  void Pause() override;
};

}  // namespace game
