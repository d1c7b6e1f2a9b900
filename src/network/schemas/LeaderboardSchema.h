/*
 * Pairs the art of an event leaderboard with its rows and the points its items are worth. Visit
 * offers the fields under their own names, on a const or a mutable record, since Self is deduced.
 */
#pragma once

#include <string>
#include <vector>

#include "src/network/schemas/LeaderboardPoint.h"
#include "src/network/schemas/PlayerRankSchema.h"

namespace game {

// An event leaderboard.
struct LeaderboardSchema {
  std::vector<LeaderboardPoint> itemTransferPoint;
  std::string bgImage;
  std::string popupbgImage;
  std::string titleImage;
  std::vector<PlayerRankSchema> leaderboards;

  template <class Self, class Visitor>
  static void Visit(Self& self, Visitor& visit) {
    visit("itemTransferPoint", self.itemTransferPoint);
    visit("bgImage", self.bgImage);
    visit("popupbgImage", self.popupbgImage);
    visit("titleImage", self.titleImage);
    visit("leaderboards", self.leaderboards);
  }
};

}  // namespace game
