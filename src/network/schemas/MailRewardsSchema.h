/*
 * Holds the outcome of claiming mail items as separate lists, empty by default. Visit passes them
 * to one visitor in a fixed order, under the same names as the fields.
 */
#pragma once

#include <string>
#include <vector>

#include "src/network/schemas/ChangeItemSchema.h"
#include "src/network/schemas/ItemSchema.h"

namespace game {

// Reply of POST "/mails/takeouts".
struct MailRewardsSchema {
  std::vector<std::string> takeoutIds;
  std::vector<ItemSchema> exchangedItems;
  std::vector<ChangeItemSchema> changeItems;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("takeoutIds", self.takeoutIds);
    visit("exchangedItems", self.exchangedItems);
    visit("changeItems", self.changeItems);
  }
};

}  // namespace game
