/*
 * Pairs the purchase with the player's profile, each optional on its own, so having one does not
 * prove the other.
 */
#pragma once

#include <optional>

#include "src/network/schemas/PlayerSchema.h"
#include "src/network/schemas/PurchaseSchema.h"

namespace game {

// Reply of a purchase acknowledgement.
struct IAPConfirmSchema {
  std::optional<PurchaseSchema> purchase;
  std::optional<PlayerSchema> player;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("purchase", self.purchase);
    visit("player", self.player);
  }
};

}  // namespace game
