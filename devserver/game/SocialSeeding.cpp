/*
 * Fills the game with test players and links them. Players are built and checked in memory first
 * and saved only when the whole request has passed, and the link lists are likewise read in full
 * before the first write, so a rejected request leaves no partial data. A star total is turned
 * into a city level and a set of lands, since that is how a player's progress is stored.
 */
#include "devserver/game/SocialSeeding.h"

#include <algorithm>
#include <array>
#include <utility>

#include "devserver/game/ApiError.h"
#include "devserver/game/SocialStore.h"

namespace devserver::game {

namespace {

// Bounds generated and listed players together, not each list alone.
constexpr int kMaxSeeded = 500;
constexpr int kStarsPerLevel = 4;

constexpr std::array<const char*, 10> kLatinNames = {"Amelia", "Bruno", "Clara", "Diego", "Esme",
                                                     "Felix",  "Greta", "Hugo",  "Iris",  "Jonas"};
constexpr std::array<const char*, 10> kJapaneseNames = {
    "さくら", "はると", "ゆい", "そうた", "ひなた", "れん", "あおい", "ゆうと", "山田", "佐藤"};

// An absent key reads as empty text, while a value of another type is refused with 400.
std::string TextMember(const Json& item, const char* key) {
  if (!item.contains(key))
    return "";
  if (!item[key].is_string())
    throw ApiError(400, std::string(key) + " must be a text");
  return item[key].get<std::string>();
}

// Builds a player without saving it, so callers can still reject the request. Both timestamps
// start at the current time.
Player NewPlayer(GameContext& ctx, std::string name, std::string icon, std::string facebookId) {
  Player p;
  p.uid = "p-" + ctx.Random().Hex(6);
  p.name = std::move(name);
  p.icon = std::move(icon);
  p.facebookId = std::move(facebookId);
  p.coins = ctx.Config()["computerPlayers"].value("coins", int64_t{400000});
  p.energy = 50;
  p.energyTimeMs = ctx.NowMs();
  p.createdAtMs = ctx.NowMs();
  return p;
}

// Reads a list of uid pairs; an absent key gives an empty list. One malformed pair, a pair of
// equal uids or an unknown player fails the whole call.
std::vector<std::pair<std::string, std::string>> Pairs(GameContext& ctx, const Json& body,
                                                       const char* key) {
  std::vector<std::pair<std::string, std::string>> pairs;
  if (!body.contains(key))
    return pairs;
  if (!body[key].is_array())
    throw ApiError(400, std::string(key) + " must be a list of [uid, uid]");
  for (const auto& pair : body[key]) {
    if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
      throw ApiError(400, std::string(key) + " must be a list of [uid, uid]");
    const std::string a = pair[0].get<std::string>();
    const std::string b = pair[1].get<std::string>();
    if (a == b)
      throw ApiError(400, "a player cannot befriend themselves");
    ctx.Other(a);  // 404 for an unknown player
    ctx.Other(b);
    pairs.emplace_back(a, b);
  }
  return pairs;
}

}  // namespace

// With 5 houses a city holds 20 stars, so 47 stars give city level 47 / 20 + 1 = 3 with 7 left
// over. These fill the houses in order: the first gets 4, the second 3, and the rest get no land
// entry.
void SocialSeeding::GiveStars(GameContext& ctx, Player& player, int stars) {
  const int highest = ctx.Tables().HighestCityLevel();
  // The house count of city 1 is used for every city, so the split relies on all cities having
  // equally many.
  const int perCity = kStarsPerLevel * static_cast<int>(ctx.Tables().Houses(1).size());
  player.lands.clear();
  // Also catches a table without houses, where the division below would be by zero. The level
  // after the last city, with no lands, means that all cities are finished.
  if (perCity <= 0 || stars >= highest * perCity) {
    player.cityLevel = highest + 1;
    return;
  }
  stars = std::max(stars, 0);
  player.cityLevel = stars / perCity + 1;
  const int left = stars % perCity;
  const auto houses = ctx.Tables().Houses(player.cityLevel);
  for (size_t i = 0; i < houses.size(); ++i) {
    // Each house takes what the earlier ones left, from 0 to 4; the clamp turns the negative
    // remainder of later houses into 0.
    const int level = std::clamp(left - kStarsPerLevel * static_cast<int>(i), 0, kStarsPerLevel);
    if (level > 0)
      player.lands.push_back(
          Land{static_cast<int>(i), houses[i].buildingId, level, level == kStarsPerLevel});
  }
}

// Makes the generated players first and the listed ones after them, and the returned uids keep
// that order.
std::vector<std::string> SocialSeeding::SeedPlayers(GameContext& ctx, const Json& body) {
  const int count = body.value("count", 0);
  if (count < 0 || count > kMaxSeeded)
    throw ApiError(400, "count must be 0 to " + std::to_string(kMaxSeeded));
  const Json listed = body.value("players", Json::array());
  if (!listed.is_array() || count + static_cast<int>(listed.size()) > kMaxSeeded)
    throw ApiError(400, "players must be a list of at most " + std::to_string(kMaxSeeded));
  const auto& portraits = ctx.Tables().Portraits();
  const int topStars = ctx.Tables().HighestCityLevel() * kStarsPerLevel *
                       static_cast<int>(ctx.Tables().Houses(1).size());

  std::vector<Player> players;
  for (int i = 0; i < count; ++i) {
    // Even indexes take Latin names and odd ones Japanese, and the number rises once both lists
    // are used up: index 0 is Amelia1, index 1 is さくら1 and index 20 is Amelia2.
    const auto& names = i % 2 == 0 ? kLatinNames : kJapaneseNames;
    std::string name = std::string(names[static_cast<size_t>(i / 2) % names.size()]) +
                       std::to_string(i / 2 / static_cast<int>(names.size()) + 1);
    std::string icon =
        portraits.empty() ? "" : portraits[static_cast<size_t>(i) % portraits.size()];
    Player p = NewPlayer(ctx, std::move(name), std::move(icon), "");
    // The upper bound equals the total of all cities, so a player who has finished everything can
    // come up too.
    GiveStars(ctx, p, static_cast<int>(ctx.Random().Between(0, topStars)));
    players.push_back(std::move(p));
  }
  for (const auto& item : listed) {
    if (!item.is_object() || TextMember(item, "name").empty())
      throw ApiError(400, "every listed player needs a name");
    Player p = NewPlayer(ctx, TextMember(item, "name"), TextMember(item, "iconName"),
                         TextMember(item, "facebookId"));
    // A parsed value of 0 counts as not being a number; an empty id is allowed and means none was
    // given.
    if (!p.facebookId.empty() && p.FacebookIdNumber() == 0)
      throw ApiError(400, "facebookId must be a decimal number");
    // A missing entry counts as 0 stars; a fraction or a text is refused.
    const Json stars = item.value("stars", Json(0));
    if (!stars.is_number_integer())
      throw ApiError(400, "stars must be a whole number");
    GiveStars(ctx, p, stars.get<int>());
    players.push_back(std::move(p));
  }

  std::vector<std::string> uids;
  for (const auto& p : players) {
    ctx.Players().Save(p);
    uids.push_back(p.uid);
  }
  return uids;
}

// Friendships are written before requests, so a request between two players befriended in the same
// call is skipped. The reply counts the pairs sent, not the rows added.
Json SocialSeeding::Link(GameContext& ctx, const Json& body) {
  const auto friends = Pairs(ctx, body, "friends");
  const auto requests = Pairs(ctx, body, "requests");
  SocialStore social(ctx.Db());
  for (const auto& [a, b] : friends)
    social.AddFriends(a, b);
  for (const auto& [from, to] : requests) {
    if (!social.AreFriends(from, to))
      social.AddInvitation(from, to, ctx.NowMs());
  }
  return {{"friends", friends.size()}, {"requests", requests.size()}};
}

}  // namespace devserver::game
