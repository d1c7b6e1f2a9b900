/*
 * Brings back the spin's id and item together with the balances it changed.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "src/network/schemas/ChangeItemSchema.h"
#include "src/network/schemas/SpinItemSchema.h"

namespace game {

// Reply of a scratch-card play or claim.
struct ActivitySpinSchema {
  std::string spinId;
  std::optional<SpinItemSchema> spinItem;
  // Assign these amounts, do not add them: 100 held and 50 won arrives as 150.
  std::vector<ChangeItemSchema> changeItems;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("spinId", self.spinId);
    visit("spinItem", self.spinItem);
    visit("changeItems", self.changeItems);
  }
};

}  // namespace game
