#pragma once

#include <vector>

#include "src/network/schemas/FriendInfoShcema.h"

namespace game {

// Players recommended as new friends.
struct RecommendFriendSchema {
  std::vector<FriendInfoShcema> friends;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("friends", self.friends);
  }
};

}  // namespace game
