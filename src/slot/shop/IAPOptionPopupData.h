#pragma once

#include <cstdint>

#include "src/framework/ui/OptionPopupData.h"

namespace game {

// Open data of the buy-to-continue dialog: the yes/no texts and actions, and the pack it
// sells: 0..5 the spin packs, 6..11 the coin packs valid for the player's city.
class IAPOptionPopupData : public OptionPopupData {
 public:
  int32_t ProductIndex = 0;
};

}  // namespace game
