/*
 * Joins an achievement's display texts to its goal, its rewards and two state flags, and hands the
 * nested objects to the visitor whole.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "src/network/schemas/AchievementItemSchema.h"
#include "src/network/schemas/ItemSchema.h"

namespace game {

// An achievement with its progress.
struct AchievementSchema {
  int32_t id = 0;
  std::string titleImage;
  std::string name;
  std::string icon;
  std::string popupContent;
  // Optional, so a missing goal stays distinct from one whose numbers are all zero; test it before
  // reading the progress.
  std::optional<AchievementItemSchema> needItem;
  std::vector<ItemSchema> exchangedItems;
  // Nothing here ties the two flags together, so read each one for itself.
  bool isCompleted = false;
  bool isTakeOut = false;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("id", self.id);
    visit("titleImage", self.titleImage);
    visit("name", self.name);
    visit("icon", self.icon);
    visit("popupContent", self.popupContent);
    visit("needItem", self.needItem);
    visit("exchangedItems", self.exchangedItems);
    visit("isCompleted", self.isCompleted);
    visit("isTakeOut", self.isTakeOut);
  }
};

}  // namespace game
