#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "src/network/schemas/AchievementItemSchema.h"
#include "src/network/schemas/ItemSchema.h"

namespace game {

// The achievement list in column form: entry i of every list belongs to achievement i, except
// ExchangedItems, which holds the rewards of all achievements one after another. Entry i of
// RewardIndex is where achievement i's first reward sits in ExchangedItems (-1: it has none), so
// an achievement with no reward or with several does not shift the rewards of those after it.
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
  std::vector<int32_t> RewardIndex;

  // Achievement i's first reward, or nullptr when it has none or i is out of range.
  const ItemSchema* RewardOf(size_t i) const {
    if (i >= RewardIndex.size() || RewardIndex[i] < 0 ||
        static_cast<size_t>(RewardIndex[i]) >= ExchangedItems.size())
      return nullptr;
    return &ExchangedItems[static_cast<size_t>(RewardIndex[i])];
  }
};

}  // namespace game
