#pragma once

#include <cstdint>

namespace game {

// Open data of the scratch card's big-win popup. `ItemId` names the prize's item, whose icons
// fly from the popup to the player's balances.
struct ScratchLotteryResultPopupData {
  int64_t PrizeAmount = 0;
  int32_t ItemId = 0;
};

}  // namespace game
