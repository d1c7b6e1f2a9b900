#pragma once
#include <string>
#include <vector>

#include "devserver/game/GameContext.h"
#include "devserver/game/Json.h"

namespace devserver::game {

// Test controls that fill the social lists: players who can befriend and be befriended, and
// friendships and open requests between given players.
class SocialSeeding {
 public:
  // `{"count"?, "players"?:[{"name","stars"?,"iconName"?,"facebookId"?}]}`: `count` generated
  // players (Latin and Japanese names, stars spread over every city and beyond the last,
  // portraits from the table) and then the listed ones. Returns their uids in that order.
  static std::vector<std::string> SeedPlayers(GameContext& ctx, const Json& body);
  // `{"friends"?:[[a,b],...], "requests"?:[[from,to],...]}` between existing players.
  static Json Link(GameContext& ctx, const Json& body);
  // The city of a player with `stars` stars: cities filled in order, 20 stars a city, and all
  // cities finished at HighestCityLevel x 20 or more.
  static void GiveStars(GameContext& ctx, Player& player, int stars);
};

}  // namespace devserver::game
