/*
 * Checks that achievement progress follows a player's spins and builds, and that a completed
 * achievement pays its rewards once. The fixture writes its own achievement list to the rules
 * file, reopens the server to load it, and gives alice enough coins and energy to play. Tests then
 * spin or build through normal requests, compare the whole list through States, and claim rewards
 * through the exchange route.
 */
#include <fstream>

#include "tests/devserver/game/GameApiFixture.h"

namespace devserver::test {
namespace {

// Achievements on small goals, so a few spins and builds complete them: a spin goal with one
// coin reward, a build goal with two rewards, and a spin goal with none.
class GameAchievementsTest : public GameApiFixture {
 protected:
  void SetUp() override {
    GameApiFixture::SetUp();
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // server reads it.
    std::ofstream(Dir() / "game-rules.json") << R"({"achievements": [
      {"id": 11, "titleImage": "ach_title_spin", "name": "^ach_spin_100", "icon": "ach_spin",
       "popupContent": "^ach_spin_100_done", "needItem": 101, "amount": 3,
       "items": [{"id": 1, "amount": 1000}]},
      {"id": 12, "titleImage": "ach_title_build", "name": "^ach_build_20", "icon": "ach_build",
       "popupContent": "^ach_build_20_done", "needItem": 104, "amount": 2,
       "items": [{"id": 2, "amount": 5}, {"id": 3, "amount": 1}]},
      {"id": 13, "titleImage": "ach_title_spin", "name": "^ach_spin_1000", "icon": "ach_spin",
       "popupContent": "^ach_spin_1000_done", "needItem": 101, "amount": 2, "items": []}]})";
    // The base SetUp has already opened a server without these rules, so a new one has to be
    // opened to pick them up.
    Reopen();
    Admin("reset", {{"seedDefaults", false}});
    NewPlayer();
    // Clearing the lands removes the house a new player starts with, so builds can begin at level
    // 0 on each land.
    SetPlayer("alice", {{"coins", 100000000}, {"energy", 500}, {"lands", Json::array()}});
  }

  void Spin() { Ok("POST", "/spin", R"({"multiplySpin":1})"); }
  void Build(int land) {
    Ok("POST", "/build", Json({{"landId", land}, {"level", 0}, {"buildingId", land + 1}}).dump());
  }
  // Each achievement's (progress, completed, taken), in the list's order.
  struct State {
    int64_t progress;
    bool completed;
    bool taken;
    // Lets whole lists of states be compared in one assertion.
    bool operator==(const State&) const = default;
  };
  std::vector<State> States() {
    std::vector<State> states;
    for (const Json& a : Ok("GET", "/player/achievements"))
      states.push_back({a["needItem"]["currentAmount"].get<int64_t>(), a["isCompleted"].get<bool>(),
                        a["isTakeOut"].get<bool>()});
    return states;
  }
  int64_t Coins() { return Ok("GET", "/player")["coinCount"].get<int64_t>(); }
};

TEST_F(GameAchievementsTest, ProgressFollowsTheSpinsAndBuildsThePlayerMakes) {
  using S = std::vector<State>;
  EXPECT_EQ(States(), (S{{0, false, false}, {0, false, false}, {0, false, false}}));
  Spin();
  Build(0);
  EXPECT_EQ(States(), (S{{1, false, false}, {1, false, false}, {1, false, false}}));
  Spin();
  // Two spins complete the third achievement, whose goal is 2, while the first is at 2 of 3.
  EXPECT_EQ(States(), (S{{2, false, false}, {1, false, false}, {2, true, false}}));
  Build(1);
  Spin();
  EXPECT_EQ(States(), (S{{3, true, false}, {2, true, false}, {3, true, false}}))
      << "progress goes on past a goal";
  // A refused build (a land that does not exist) counts nothing.
  EXPECT_EQ(Call("POST", "/build", R"({"landId":99,"level":0})").status, 400);
  // Still 2, from the builds on lands 0 and 1.
  EXPECT_EQ(States()[1].progress, 2);
  // Another player's play is not this player's progress.
  NewPlayer("bob");
  EXPECT_EQ(Ok("GET", "/player/achievements", "", "bob")[0]["needItem"]["currentAmount"], 0);
}

TEST_F(GameAchievementsTest, AClaimPaysOnceAndASecondClaimIsRefused) {
  EXPECT_EQ(Call("POST", "/player/achievements/11/exchange").status, 400) << "not reached yet";
  for (int i = 0; i < 3; ++i)
    Spin();
  // Read after the spins, because a spin can itself change the coins.
  const int64_t before = Coins();
  const Json reply = Ok("POST", "/player/achievements/11/exchange");
  EXPECT_EQ(reply["id"], 11);
  EXPECT_EQ(reply["popupContent"], "^ach_spin_100_done");
  EXPECT_TRUE(reply["isCompleted"].get<bool>());
  EXPECT_TRUE(reply["isTakeOut"].get<bool>());
  ASSERT_EQ(reply["exchangedItems"].size(), 1u);
  EXPECT_EQ(reply["exchangedItems"][0]["id"], 1);
  EXPECT_EQ(reply["exchangedItems"][0]["amount"], 1000);
  // The exchanged items give the amount paid, while the changed items give the balance after it.
  ASSERT_EQ(reply["changeItems"].size(), 1u);
  EXPECT_EQ(reply["changeItems"][0], Json({{"id", 1}, {"amount", before + 1000}}))
      << "the new absolute balance";
  EXPECT_EQ(Coins(), before + 1000);

  EXPECT_EQ(Call("POST", "/player/achievements/11/exchange").status, 400);
  EXPECT_EQ(Coins(), before + 1000) << "credited once";
  EXPECT_TRUE(States()[0].taken);
  // The three spins also completed this achievement, so it could be claimed but must not be marked
  // by another one's claim.
  EXPECT_FALSE(States()[2].taken) << "only the claimed one";
  EXPECT_EQ(Call("POST", "/player/achievements/99/exchange").status, 404);
}

TEST_F(GameAchievementsTest, AClaimOfSeveralRewardsOrOfNoneAnswersWithExactlyThose) {
  Build(0);
  Build(1);
  const Json several = Ok("POST", "/player/achievements/12/exchange");
  ASSERT_EQ(several["exchangedItems"].size(), 2u);
  EXPECT_EQ(several["exchangedItems"][1]["id"], 3);
  EXPECT_EQ(several["changeItems"].size(), 2u);
  Spin();
  Spin();
  // An achievement without rewards can still be claimed: it is marked as taken, and both lists
  // come back empty.
  const Json none = Ok("POST", "/player/achievements/13/exchange");
  EXPECT_TRUE(none["isTakeOut"].get<bool>());
  EXPECT_TRUE(none["exchangedItems"].empty());
  EXPECT_TRUE(none["changeItems"].empty());
  EXPECT_TRUE(States()[2].taken);
}

}  // namespace
}  // namespace devserver::test
