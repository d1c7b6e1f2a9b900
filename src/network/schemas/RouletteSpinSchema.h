/*
 * Carries the prize won and a list of item changes. The prize is optional, so code that reads its
 * wheel slot must first test that it is present.
 */
#pragma once

#include <optional>
#include <vector>

#include "src/network/schemas/ChangeItemSchema.h"
#include "src/network/schemas/SpinItemSchema.h"

namespace game {

// Reply of a wheel spin.
struct RouletteSpinSchema {
  std::optional<SpinItemSchema> spinItem;
  std::vector<ChangeItemSchema> changeItems;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("spinItem", self.spinItem);
    visit("changeItems", self.changeItems);
  }
};

}  // namespace game
