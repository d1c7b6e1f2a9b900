/*
 * Returns the achievement's texts and flags along with the changed balances, so one reply can
 * refresh both; unlike AchievementSchema it has no needItem, and so no progress.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "src/network/schemas/ChangeItemSchema.h"
#include "src/network/schemas/ItemSchema.h"

namespace game {

// Reply of an achievement exchange.
struct ExchangeSchema {
  int32_t id = 0;
  std::string titleImage;
  std::string name;
  std::string icon;
  std::string popupContent;
  bool isCompleted = false;
  bool isTakeOut = false;
  std::vector<ItemSchema> exchangedItems;
  // Absolute amounts: with 200 held and 30 gained the entry says 230, and adding it would give
  // 430.
  std::vector<ChangeItemSchema> changeItems;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("id", self.id);
    visit("titleImage", self.titleImage);
    visit("name", self.name);
    visit("icon", self.icon);
    visit("popupContent", self.popupContent);
    visit("isCompleted", self.isCompleted);
    visit("isTakeOut", self.isTakeOut);
    visit("exchangedItems", self.exchangedItems);
    visit("changeItems", self.changeItems);
  }
};

}  // namespace game
