/*
 * Wraps the players in an object with a single key; the list is empty until filled.
 */
#pragma once

#include <vector>

#include "src/network/schemas/PlayerSchema.h"

namespace game {

// The friend list.
struct FriendsSchema {
  std::vector<PlayerSchema> friends;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("friends", self.friends);
  }
};

}  // namespace game
