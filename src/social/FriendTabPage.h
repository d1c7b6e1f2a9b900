#pragma once

#include "src/slot/TabPage.h"

namespace game {

// Main tab 1, the friends. So far the page root, shown while it is the current tab.
class FriendTabPage : public TabPage {
 public:
  void Init() override;
  void Resume() override;
  void Pause() override;
};

}  // namespace game
