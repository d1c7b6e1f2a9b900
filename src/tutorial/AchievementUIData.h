#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "src/network/schemas/AchievementItemSchema.h"
#include "src/network/schemas/ItemSchema.h"

namespace game {

// The achievement list in column form: entry i of every list belongs to achievement i, except
// ExchangedItems, which holds the rewards of all achievements one after another.
struct AchievementUIData {
  int32_t Sum = 0;     // achievements plus the placeholder rows the screen adds
  int32_t Amount = 0;  // achievements
  std::vector<int32_t> ID;
  std::vector<std::string> Icon;
  std::vector<std::string> TitleImage;
  std::vector<std::string> Name;
  std::vector<bool> IsCompleted;
  std::vector<bool> IsTakeOut;
  std::vector<AchievementItemSchema> NeedItems;
  std::vector<ItemSchema> ExchangedItems;
};

}  // namespace game
