/*
 * Seeds players and the links between them through admin calls, then reads them back through the
 * player, friend, invite, leaderboard and search routes. The seeding call answers with the uids of
 * the players it made, and the tests tell players apart by their position in that list. Links take
 * the uids of existing players, so seeding has to come first. The failure test checks that refused
 * calls leave neither players nor requests behind.
 */
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tests/devserver/game/GameApiFixture.h"

namespace devserver::test {
namespace {

class SocialSeedingTest : public GameApiFixture {
 protected:
  std::vector<std::string> Seed(const Json& body) {
    return Admin("seed-social", body)["uids"].get<std::vector<std::string>>();
  }
  // A [uid, uid] pair; lists of them are built with Json::array, since braced pairs of texts
  // would be read as object members.
  static Json Pair(const std::string& a, const std::string& b) { return Json::array({a, b}); }
  // Reads both reply shapes: lists whose entries wrap the player in a player object, and lists of
  // bare players. The order of the reply is kept, which the friends test relies on.
  static std::vector<std::string> Uids(const Json& players) {
    std::vector<std::string> uids;
    for (const auto& p : players)
      uids.push_back(p.contains("player") ? p["player"]["_id"] : p["_id"]);
    return uids;
  }
  static constexpr int kHighestStars = 10 * 20;  // the shipped tables' HighestCityLevel is 10
};

TEST_F(SocialSeedingTest, ListedPlayersGetTheirStarsAsACityAndTheirPortrait) {
  // The city is stars / 20 + 1 and the rest becomes lands: 47 is 2 x 20 + 7, so city 3 with 2
  // lands. The counts listed fit one land per four stars or part of four, so 1 star makes 1 land
  // and 19 make 5.
  struct Case {
    int stars;
    int cityLevel;
    int landCount;
  };
  // 20 stars a city; at HighestCityLevel x 20 every city is finished and no land is left.
  const std::vector<Case> cases = {{0, 1, 0},  {1, 1, 1},    {19, 1, 5},   {20, 2, 0},
                                   {47, 3, 2}, {199, 10, 5}, {200, 11, 0}, {250, 11, 0}};
  Json players = Json::array();
  for (const auto& c : cases)
    players.push_back({{"name", "Star" + std::to_string(c.stars)},
                       {"stars", c.stars},
                       {"iconName", "pop_portrait_03"}});
  players.push_back({{"name", "Social"}, {"facebookId", "4242"}});
  const auto uids = Seed({{"players", players}});
  ASSERT_EQ(uids.size(), cases.size() + 1);
  for (size_t i = 0; i < cases.size(); ++i) {
    const Json p = Admin("player", {{"uid", uids[i]}});
    SCOPED_TRACE(cases[i].stars);
    // The player seeded with 250 stars is cut to 200 and reads like the one seeded with 200.
    EXPECT_EQ(p["starCount"], std::min(cases[i].stars, kHighestStars));
    EXPECT_EQ(p["city"]["cityLevel"], cases[i].cityLevel);
    EXPECT_EQ(p["city"]["land"].size(), static_cast<size_t>(cases[i].landCount));
    EXPECT_EQ(p["iconName"], "pop_portrait_03");
  }
  EXPECT_EQ(Admin("player", {{"uid", uids.back()}})["facebookId"], 4242);
}

TEST_F(SocialSeedingTest, GeneratedPlayersHaveLatinAndJapaneseNamesAndPortraits) {
  Admin("reset", {{"seedDefaults", false}});
  NewPlayer();
  const auto uids = Seed({{"count", 40}});
  ASSERT_EQ(uids.size(), 40u);
  EXPECT_EQ(std::set<std::string>(uids.begin(), uids.end()).size(), 40u);
  std::set<std::string> names;
  // Told by the first byte of the UTF-8 name: below 0x80 is ASCII, anything else belongs to a
  // longer character. Without the unsigned cast a signed char would be negative there and count as
  // Latin.
  bool latin = false;
  bool japanese = false;
  for (const auto& uid : uids) {
    const Json p = Admin("player", {{"uid", uid}});
    const std::string name = p["name"];
    names.insert(name);
    (static_cast<unsigned char>(name[0]) < 0x80 ? latin : japanese) = true;
    EXPECT_EQ(p["iconName"].get<std::string>().rfind("pop", 0), 0u) << name;
    EXPECT_GE(p["starCount"].get<int>(), 0);
    EXPECT_LE(p["starCount"].get<int>(), kHighestStars);
  }
  EXPECT_TRUE(latin && japanese);
  EXPECT_EQ(names.size(), 40u) << "names tell the players apart";
  // Real players, so the lists that leave computer players out still hold them.
  EXPECT_EQ(Ok("GET", "/friends/recommand")["friends"].size(), 10u);
  // The board holds the 40 seeded players and the one made by NewPlayer. Neighbours may tie, so
  // the order is checked as not rising.
  const Json all = Ok("GET", "/player/leaderboards");
  EXPECT_EQ(all["leaderboards"].size(), 41u);
  for (size_t i = 1; i < all["leaderboards"].size(); ++i)
    EXPECT_GE(all["leaderboards"][i - 1]["player"]["starCount"],
              all["leaderboards"][i]["player"]["starCount"]);
}

TEST_F(SocialSeedingTest, LinksMakeFriendsAndOpenRequestsThatTheListsShow) {
  NewPlayer();
  const auto uids = Seed({{"count", 4}});
  Json links;
  // A friend pair works in either order. A request pair has the sender first: uids[2] asks alice
  // and shows up in her invites, while alice asks uids[3] and finds it among those she sent.
  links["friends"] = Json::array({Pair("alice", uids[0]), Pair(uids[1], "alice")});
  links["requests"] = Json::array({Pair(uids[2], "alice"), Pair("alice", uids[3])});
  Admin("social-links", links);
  // Friends are expected in ascending uid order, not in the order they were linked.
  EXPECT_EQ(Uids(Ok("GET", "/friends")["friends"]),
            (std::vector<std::string>{std::min(uids[0], uids[1]), std::max(uids[0], uids[1])}));
  EXPECT_EQ(Uids(Ok("GET", "/friends", "", uids[0])["friends"]), std::vector<std::string>{"alice"});
  EXPECT_EQ(Uids(Ok("GET", "/invite/friends")), std::vector<std::string>{uids[2]});
  EXPECT_EQ(Uids(Ok("GET", "/my_invite/friends")), std::vector<std::string>{uids[3]});
  // Alice herself is ranked beside her two friends.
  EXPECT_EQ(Ok("GET", "/friends/leaderboards")["leaderboards"].size(), 3u);
  EXPECT_TRUE(Ok("GET", "/friends/recommand")["friends"].empty())
      << "friends and requests are never recommended";
  // The request is answered like any other.
  Ok("POST", "/confirm/friend", Json{{"uid", uids[2]}, {"reject", false}}.dump());
  EXPECT_EQ(Ok("GET", "/friends")["friends"].size(), 3u);
}

TEST_F(SocialSeedingTest, BadSeedingIsRefusedWhole) {
  Admin("reset", {{"seedDefaults", false}});
  NewPlayer();
  struct Case {
    const char* action;
    Json body;
    int status;
  };
  // The seeding bodies fail on a count out of range, a missing name, stars given as text and an id
  // with letters in it. Links fail with 400 when a pair is incomplete or joins a player to
  // themselves, and with 404 when a uid is unknown.
  const std::vector<Case> cases = {
      {"seed-social", {{"count", 501}}, 400},
      {"seed-social", {{"count", -1}}, 400},
      {"seed-social", {{"players", {{{"stars", 3}}}}}, 400},
      {"seed-social", {{"players", {{{"name", "A"}, {"stars", "many"}}}}}, 400},
      {"seed-social", {{"players", {{{"name", "A"}, {"facebookId", "12ab"}}}}}, 400},
      {"social-links", {{"friends", Json::array({Pair("alice", "alice")})}}, 400},
      {"social-links", {{"friends", Json::array({Json::array({"alice"})})}}, 400},
      {"social-links", {{"requests", Json::array({Pair("alice", "nobody")})}}, 404},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(api->Admin(c.action, c.body.dump(), now).status, c.status) << c.body.dump();
  }
  // Just the player from NewPlayer is left, so none of the refused bodies made one.
  EXPECT_EQ(Ok("GET", "/player/leaderboards")["leaderboards"].size(), 1u);
  EXPECT_TRUE(Ok("GET", "/invite/friends").empty());
}

TEST_F(SocialSeedingTest, SearchMatchesPartsOfNamesInAnyCaseAndJapaneseWhole) {
  NewPlayer();
  const auto uids = Seed({{"players",
                           {{{"name", "Mariko"}},
                            {{"name", "MARIA"}},
                            {{"name", "さくら"}},
                            {{"name", "山田さくら"}},
                            {{"name", "ゆい"}}}}});
  Admin("seed-players", {{"count", 30}});  // computer players never crowd out real hits
  struct Case {
    const char* name;
    std::vector<std::string> hits;
  };
  // Lower-case mari finds both Mariko and MARIA, and くら matches inside さくら. ゆい is in no hit list,
  // so a search that returned everyone would fail.
  const std::vector<Case> cases = {
      {"mari", {uids[0], uids[1]}}, {"A", {uids[0], uids[1]}},    {"さくら", {uids[2], uids[3]}},
      {"山田", {uids[3]}},          {"くら", {uids[2], uids[3]}}, {"nobody", {}},
  };
  for (const auto& c : cases) {
    const Json hits = Ok("GET", "/search/friends", "", "alice", {{"name", c.name}});
    std::vector<std::string> found = Uids(hits);
    std::sort(found.begin(), found.end());
    std::vector<std::string> expected = c.hits;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected) << c.name;
  }
}

}  // namespace
}  // namespace devserver::test
