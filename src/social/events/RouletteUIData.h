#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace game {

// One wheel of a prize-wheel event, as the wheel screen shows it.
struct RouletteUIData {
  int32_t ActivityID = 0;
  int32_t GameID = 0;
  int32_t RouletteID = 0;
  int32_t RouletteItemSum = 0;
  int64_t RouletteEndTime = 0;  // Unix seconds
  bool CanPlay = false;
  std::string Style;
  std::string IAPProductKey;  // empty for a wheel played without a purchase
  std::string BackgroundImageString;
  std::string TitleKey;
  std::vector<int64_t> RouletteItemAmount;
  std::vector<std::string> RouletteItemIcon;
};

}  // namespace game
