/*
 * Plays two timed events through the game API, a wheel event with id 12 and a scratch card event
 * with id 13, and checks the JSON replies. Setup seeds both around `now`, and the tests move `now`
 * forward from play, through the gap after it, into the claim window and past it. Wheel plays are
 * earned by slot spins or bought with a receipt, and they give the points behind ranks and
 * rewards. Each step builds on the state left by the earlier ones, so the order of calls in a test
 * matters.
 */
#include "tests/devserver/game/GameApiFixture.h"

namespace devserver::test {
namespace {

class GameEventsTest : public GameApiFixture {
 protected:
  static constexpr int64_t kHour = 3600000;
  void SetUp() override {
    GameApiFixture::SetUp();
    // Starting without defaults leaves the two events seeded below as the whole list, which the
    // tests rely on when they read events by index.
    Admin("reset", {{"seedDefaults", false}});
    NewPlayer();
    SetPlayer("alice", {{"energy", 1000}});
    // Play runs one hour either side of `now`, and claims from +2 h to +3 h. The hour between them
    // is a separate phase in which neither playing nor claiming is allowed.
    Admin("seed-event", {{"kind", "wheel"},
                         {"id", 12},
                         {"startAt", now - kHour},
                         {"endAt", now + kHour},
                         {"rewardStartAt", now + 2 * kHour},
                         {"rewardEndAt", now + 3 * kHour},
                         {"everySpinCount", 5}});
    Admin("seed-event", {{"kind", "scratchLottery"},
                         {"id", 13},
                         {"startAt", now - kHour},
                         {"endAt", now + kHour},
                         {"rewardStartAt", now + 2 * kHour},
                         {"rewardEndAt", now + 3 * kHour}});
  }
  void Spins(int count) {
    for (int i = 0; i < count; ++i)
      Ok("POST", "/spin", R"({"multiplySpin":1})");
  }
  // Signs a receipt for the product and acknowledges it as the default player, which unlocks one
  // paid play. Give each purchase its own order id.
  Json Buy(const std::string& product, const std::string& order) {
    const std::string token =
        Admin("sign-receipt", {{"productId", product}, {"orderId", order}})["token"];
    return Ok("POST", "/iap/acknowledge", Json{{"productId", product}, {"token", token}}.dump());
  }
};

TEST_F(GameEventsTest, CurrentEventsCarryTheirTimesGamesAndSpinCount) {
  // Three spins stay below the five that earn a wheel, so the raw spin count is visible before it
  // has any effect.
  Spins(3);
  const Json events = Ok("GET", "/activities/current");
  ASSERT_EQ(events.size(), 2u);
  using Keys = std::vector<std::string>;
  // The local alias `Keys` hides the fixture's function of the same name, hence the qualified
  // call. Vectors are compared, so the order of the keys counts too.
  EXPECT_EQ(Keys(GameApiFixture::Keys(events[0])),
            (Keys{"id", "entryIcon", "entryRewardIcon", "startAt", "endAt", "rewardStartAt",
                  "rewardEndAt", "spinCount", "info", "games"}));
  EXPECT_EQ(events[0]["id"], 12);
  EXPECT_EQ(events[0]["spinCount"], 3);
  EXPECT_EQ(events[0]["games"][0]["play"], 1);
  EXPECT_EQ(events[0]["games"][0]["condition"]["everySpinCount"], 5);
  EXPECT_EQ(events[1]["games"][0]["play"], 2);
  EXPECT_EQ(events[1]["spinCount"], 0) << "slot spins count only for wheel events";
  // This lands exactly on `rewardEndAt`, so the end of the claim window is exclusive.
  now += 3 * kHour;
  EXPECT_TRUE(Ok("GET", "/activities/current").empty()) << "gone once the claim window ended";
}

TEST_F(GameEventsTest, AFreeWheelIsEarnedBySpinsAndLeadsToThePaidChain) {
  EXPECT_TRUE(Ok("GET", "/activities/12/wheel_games").empty());
  EXPECT_EQ(Call("POST", "/activities/12/wheel_games/1/Spin").status, 400);
  Spins(5);
  Json wheels = Ok("GET", "/activities/12/wheel_games");
  ASSERT_EQ(wheels.size(), 1u);
  EXPECT_EQ(wheels[0]["iapProduct"], "");
  EXPECT_EQ(wheels[0]["wheel"]["items"].size(), 8u);
  const Json spin = Ok("POST", "/activities/12/wheel_games/1/Spin");
  // The drawn index refers to the wheel listed before the spin, so the prize must equal the item
  // that list showed at that place.
  const int index = spin["spinItem"]["index"];
  EXPECT_EQ(spin["spinItem"]["amount"], wheels[0]["wheel"]["items"][index]["amount"]);
  EXPECT_FALSE(spin["changeItems"].empty());
  EXPECT_EQ(Call("POST", "/activities/12/wheel_games/1/Spin").status, 400)
      << "one free wheel per 5 spins";

  // With the free wheel used up, the list still has one entry, now the first paid wheel. It is
  // played as game 2, while the free one was game 1.
  wheels = Ok("GET", "/activities/12/wheel_games");
  ASSERT_EQ(wheels.size(), 1u);
  EXPECT_EQ(wheels[0]["iapProduct"], "vellum.cask.app.activity.wheel.1");
  EXPECT_EQ(Call("POST", "/activities/12/wheel_games/2/Spin").status, 400) << "not bought";
  Buy("vellum.cask.app.activity.wheel.1", "w1");
  Ok("POST", "/activities/12/wheel_games/2/Spin");
  // Playing the bought wheel moves the chain on: the list now offers the next product instead of
  // the same one again.
  EXPECT_EQ(Ok("GET", "/activities/12/wheel_games")[0]["iapProduct"],
            "vellum.cask.app.activity.wheel.2");

  const Json self = Ok("GET", "/activities/12/user_points");
  EXPECT_EQ(GameApiFixture::Keys(self),
            (std::vector<std::string>{"point", "ranking", "isTakeReward"}));
  // A free wheel gives 1 point, as the test with several players shows, so the paid one added 2: 1
  // + 2 = 3.
  EXPECT_EQ(self["point"], 3);
  EXPECT_EQ(self["ranking"], 1);
  const Json board = Ok("GET", "/activities/12/leaderboards");
  EXPECT_EQ(board["leaderboards"][0]["player"]["_id"], "alice");
  EXPECT_EQ(board["leaderboards"][0]["point"], 3);
  EXPECT_EQ(board["itemTransferPoint"].size(), 4u);
}

TEST_F(GameEventsTest, RankRewardsAreClaimedOnceInTheClaimWindow) {
  Spins(5);
  Ok("POST", "/activities/12/wheel_games/1/Spin");
  const Json bands = Ok("GET", "/activities/12/rank_rewards");
  ASSERT_FALSE(bands.empty());
  EXPECT_EQ(GameApiFixture::Keys(bands[0]),
            (std::vector<std::string>{"rankStart", "rankEnd", "exchangedItems"}));
  EXPECT_EQ(Call("POST", "/activities/12/take_rewards").status, 400) << "still running";
  // `now` is exactly `endAt` here: play is over, but claims open an hour later, so the request is
  // still refused.
  now += kHour;
  EXPECT_EQ(Call("POST", "/activities/12/take_rewards").status, 400) << "results being prepared";
  // `now` is exactly `rewardStartAt`, and the claim succeeds, so the start of the window is
  // inclusive.
  now += kHour;
  const Json reward = Ok("POST", "/activities/12/take_rewards");
  // With a single scoring player, rank 1 is certain and the first band must be paid.
  EXPECT_EQ(reward["exchangedItems"], bands[0]["exchangedItems"]);
  EXPECT_TRUE(Ok("GET", "/activities/12/user_points")["isTakeReward"].get<bool>());
  EXPECT_EQ(Call("POST", "/activities/12/take_rewards").status, 400);
  EXPECT_TRUE(Ok("GET", "/activities/12/wheel_games").empty()) << "no play after the end";
}

// A board over several players: the rows best first, each player's own rank, and the reward
// of the band that holds it, claimed once.
TEST_F(GameEventsTest, TheLeaderboardRanksSeveralPlayersAndPaysEachTheirBand) {
  for (const char* uid : {"bob", "carol", "dave"})
    NewPlayer(uid);
  // The admin call sets points directly and answers with the resulting ranks. A player with 0
  // points gets rank 0, meaning unranked, not last place.
  const Json ranks = Admin("event-points",
                           {{"eventId", 12}, {"points", {{"bob", 40}, {"carol", 9}, {"dave", 0}}}});
  EXPECT_EQ(ranks["ranks"]["bob"], 1);
  EXPECT_EQ(ranks["ranks"]["dave"], 0) << "no points: not on the board";
  Spins(5);
  Ok("POST", "/activities/12/wheel_games/1/Spin");  // alice: 1 point
  const Json board = Ok("GET", "/activities/12/leaderboards");
  ASSERT_EQ(board["leaderboards"].size(), 3u);
  const std::vector<std::pair<std::string, int>> expected = {
      {"bob", 40}, {"carol", 9}, {"alice", 1}};
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(board["leaderboards"][i]["player"]["_id"], expected[i].first);
    EXPECT_EQ(board["leaderboards"][i]["point"], expected[i].second);
    EXPECT_EQ(board["leaderboards"][i]["ranking"], i + 1);
  }
  EXPECT_EQ(Ok("GET", "/activities/12/user_points")["ranking"], 3);
  EXPECT_EQ(Ok("GET", "/activities/12/user_points", "", "dave")["ranking"], 0);

  now += 2 * kHour;
  const Json bands = Ok("GET", "/activities/12/rank_rewards");
  const Json bobReward = Ok("POST", "/activities/12/take_rewards", "", "bob");
  EXPECT_EQ(bobReward["exchangedItems"], bands[0]["exchangedItems"]) << "rank 1";
  const Json aliceReward = Ok("POST", "/activities/12/take_rewards");
  EXPECT_EQ(aliceReward["exchangedItems"], bands[1]["exchangedItems"]) << "rank 3 of band 2-3";
  // Read after the first claim, so an unchanged balance below proves that the refused second claim
  // paid nothing.
  const int64_t coins = Admin("player", {{"uid", "bob"}})["coinCount"];
  EXPECT_EQ(Call("POST", "/activities/12/take_rewards", "", "bob").status, 400);
  EXPECT_EQ(Admin("player", {{"uid", "bob"}})["coinCount"], coins) << "paid once";
}

TEST_F(GameEventsTest, EventPointsAreRefusedForUnknownEventsPlayersAndBadValues) {
  struct Case {
    Json body;
    int status;
  };
  // An unknown event or player gives 404, a value of the wrong kind or sign gives 400. The second
  // case mixes a valid entry with an unknown player: the whole request must fail, without giving
  // alice her 5 points.
  const std::vector<Case> cases = {
      {{{"eventId", 99}, {"points", {{"alice", 1}}}}, 404},
      {{{"eventId", 12}, {"points", {{"alice", 5}, {"nobody", 1}}}}, 404},
      {{{"eventId", 12}, {"points", {{"alice", -1}}}}, 400},
      {{{"eventId", 12}, {"points", {{"alice", 1.5}}}}, 400},
      {{{"eventId", 12}, {"points", Json::array()}}, 400},
      {{{"eventId", 12}, {"spins", {{"alice", -2}}}}, 400},
  };
  for (const Case& c : cases)
    EXPECT_EQ(api->Admin("event-points", c.body.dump(), now).status, c.status) << c.body.dump();
  EXPECT_EQ(Ok("GET", "/activities/12/user_points")["point"], 0) << "nothing written";
}

TEST_F(GameEventsTest, SpinsSetForAPlayerEarnTheirFreeWheels) {
  // Setting 10 spins has the same effect as playing them: 10 / 5 = 2 free wheels, so the third
  // play is refused.
  Admin("event-points", {{"eventId", 12}, {"spins", {{"alice", 10}}}});
  EXPECT_EQ(Ok("GET", "/activities/current")[0]["spinCount"], 10);
  Ok("POST", "/activities/12/wheel_games/1/Spin");
  Ok("POST", "/activities/12/wheel_games/1/Spin");
  EXPECT_EQ(Call("POST", "/activities/12/wheel_games/1/Spin").status, 400) << "two per 10 spins";
}

TEST_F(GameEventsTest, AScratchCardResultStaysPendingUntilTakenOnce) {
  const Json games = Ok("GET", "/activities/13/games");
  ASSERT_EQ(games.size(), 3u);
  EXPECT_EQ(GameApiFixture::Keys(games[0]["common"]),
            (std::vector<std::string>{"play", "id", "iapProduct", "nextCanPlayAt", "canPlay"}));
  EXPECT_TRUE(games[0]["common"]["canPlay"].get<bool>());
  // This refers into `games`, so that object must stay alive and unchanged while `wins` is used.
  const Json& wins = games[0]["scratchLottery"]["winScratchs"];

  const int64_t coinsBefore = Ok("GET", "/player")["coinCount"];
  // With `takeSpinResult` false the prize is drawn but held back; it is paid when the returned
  // `spinId` is claimed.
  const Json played = Ok("POST", "/activities/13/games/1/spin", R"({"takeSpinResult":false})");
  const std::string spinId = played["spinId"];
  const Json face = played["spinItem"]["scratchLottery"]["displayScratchIcons"];
  EXPECT_EQ(face.size(), 9u);
  int winners = 0;
  for (const auto& w : wins) {
    const auto shown = std::count(face.begin(), face.end(), w["icon"]);
    // An icon wins when it appears at least `displayAmount` times on the nine places: if 3 are
    // needed, 2 are no win. Exactly one winner means the face cannot be read as two prizes.
    if (shown >= w["displayAmount"].get<int>()) {
      ++winners;
      EXPECT_EQ(played["spinItem"]["amount"], w["exchangedItem"]["amount"]);
    }
  }
  EXPECT_EQ(winners, 1) << "the face shows exactly the prize drawn";
  EXPECT_EQ(Ok("GET", "/player")["coinCount"], coinsBefore) << "nothing is paid before the claim";
  EXPECT_EQ(Ok("GET", "/activities/13/spin_results")[0]["spinId"], spinId);

  // The play is used up when the card is drawn, not when the prize is claimed, so the game is
  // already waiting for its next time.
  const Json games2 = Ok("GET", "/activities/13/games");
  EXPECT_FALSE(games2[0]["common"]["canPlay"].get<bool>());
  EXPECT_GT(games2[0]["common"]["nextCanPlayAt"].get<int64_t>(), now);
  EXPECT_EQ(Call("POST", "/activities/13/games/1/spin", R"({"takeSpinResult":false})").status, 400);

  const Json taken = Ok("POST", "/activities/take_spin_result", Json{{"spinId", spinId}}.dump());
  EXPECT_EQ(taken["spinId"], spinId);
  EXPECT_FALSE(taken["changeItems"].empty());
  // The owner's repeated claim gives 400, while the same `spinId` sent under another uid gives
  // 404.
  EXPECT_EQ(Call("POST", "/activities/take_spin_result", Json{{"spinId", spinId}}.dump()).status,
            400);
  EXPECT_EQ(
      Call("POST", "/activities/take_spin_result", Json{{"spinId", spinId}}.dump(), "bob").status,
      404);
  EXPECT_TRUE(Ok("GET", "/activities/13/spin_results").empty());

  EXPECT_EQ(Call("POST", "/activities/13/games/2/spin", R"({"takeSpinResult":true})").status, 400)
      << "not bought";
  Buy("vellum.cask.app.activity.scratch.1", "s1");
  // With `takeSpinResult` true the prize is credited in the same call, so the changed items come
  // back at once and no claim follows.
  const Json paid = Ok("POST", "/activities/13/games/2/spin", R"({"takeSpinResult":true})");
  EXPECT_FALSE(paid["changeItems"].empty());
}

}  // namespace
}  // namespace devserver::test
