#pragma once

#include <cstdint>
#include <string>

#include "src/network/schemas/ActivityGameType.h"

namespace game {

// One scratch card of an event, as the lottery list shows it.
struct ScratchLotteryListData {
  int32_t ActivityID = 0;
  int32_t GameID = 0;
  ActivityGameType PlayType{};
  std::string IAPProductID;  // empty for a free card
  std::string LotteryFrameImage;
  std::string LotteryBackgroundImage;
  std::string LotteryCoverImage;
  bool CanPlay = false;
  int64_t NextCanPlay = 0;      // Unix seconds
  int64_t ActivityEndTime = 0;  // Unix seconds
};

}  // namespace game
