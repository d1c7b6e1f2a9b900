/*
 * Runs the core game rules through the API, from spins, energy and building to attacks, raids,
 * purchases, daily signs, mail and friends. Each test starts with one new player, sets the exact
 * state it needs through admin calls, then uses the player routes and reads the balances back.
 * Many expected prices and payouts are worked out from `tables`, which the fixture loads itself,
 * so they follow the table data. Time stands still unless a test moves `now`, which keeps energy
 * recovery and day changes out of the other checks. Attacks and raids need a pending action on the
 * player first.
 */
#include <limits>
#include <thread>

#include "devserver/game/CsvTable.h"
#include "devserver/game/GameTables.h"
#include "tests/devserver/game/GameApiFixture.h"

namespace devserver::test {
namespace {

class GameRulesTest : public GameApiFixture {
 protected:
  void SetUp() override {
    GameApiFixture::SetUp();
    Admin("reset", {{"seedDefaults", false}});
    NewPlayer();
  }
  // Expected coins of one spin result at a city level, from the table as the client reads it.
  int64_t Payout(int spinId, int level) const {
    // The row is used without a null check, so `level` must be a city level that the tables
    // contain.
    const game::CityRow* row = tables.City(level);
    // Six results pay coins, three from the `coin` column and three from `bag`. The remaining ids
    // fall to 0 because they give energy, shields or an action, or no coins at all.
    switch (spinId) {
      case 6:
        return row->coin[0];
      case 7:
        return row->coin[1];
      case 1:
        return row->coin[2];
      case 8:
        return row->bag[0];
      case 9:
        return row->bag[1];
      case 2:
        return row->bag[2];
      default:
        return 0;
    }
  }
  // `level` is the level the house has now, not the one wanted; the step raises it by one.
  // `buildingId` is sent for the first step on an empty land and left out when it is negative.
  Json BuildStep(int land, int level, int buildingId = -1) {
    Json body = {{"landId", land}, {"level", level}};
    if (buildingId >= 0)
      body["buildingId"] = buildingId;
    return Ok("POST", "/build", body.dump());
  }
  // Land `i` gets building `i + 1`, all at the same level. LandsAt(4, true) is a full city of five
  // finished houses, worth 5 * 4 = 20 stars.
  Json LandsAt(int level, bool completed, int landCount = 5) {
    Json lands = Json::array();
    for (int i = 0; i < landCount; ++i) {
      lands.push_back(
          {{"landId", i}, {"buildingId", i + 1}, {"level", level}, {"completed", completed}});
    }
    return lands;
  }
  // Signs a receipt without acknowledging it, so a test can alter it, resend it or pair it with
  // another product.
  std::string Token(const std::string& productId, const std::string& orderId) {
    return Admin("sign-receipt", {{"productId", productId}, {"orderId", orderId}})["token"];
  }

  // The test's own copy of the tables, from which the expected values are taken independently of
  // the replies.
  game::GameTables tables{QM_TABLES_DIR};
};

TEST_F(GameRulesTest, SpinCostsEnergyAndPaysPerTableTimesMultiplier) {
  // 300 spins at multiplier 3 cost at most 900 energy, so 5000 lasts for the whole loop.
  SetPlayer("alice", {{"energy", 5000}, {"cityLevel", 2}, {"lands", Json::array()}});
  std::set<int> seen;
  for (int i = 0; i < 300; ++i) {
    const Json before = Ok("GET", "/player");
    const Json reply = Ok("POST", "/spin", R"({"multiplySpin":3})");
    const int id = reply["spinResult"]["spinId"];
    seen.insert(id);
    const Json& after = reply["player"];
    EXPECT_EQ(after["coinCount"].get<int64_t>() - before["coinCount"].get<int64_t>(),
              Payout(id, 2) * 3)
        << id;
    // Result 3 gives 10 energy per multiplier step, and the spin itself costs the multiplier. At 3
    // that is 30 - 3 = 27 net; any other result is a plain loss of 3.
    const int energyWon = id == 3 ? 30 : 0;
    EXPECT_EQ(after["energyCount"].get<int64_t>() - before["energyCount"].get<int64_t>(),
              energyWon - 3)
        << id;
    if (id == 5) {
      // Shields are capped at 3: a player with 1 who wins 3 ends with 3, not 4.
      EXPECT_EQ(after["shieldCount"], std::min(3, before["shieldCount"].get<int>() + 3));
    }
    EXPECT_LE(after["shieldCount"].get<int>(), 3);
    // Each spin sets the owed action anew: result 4 owes an attack and result 0 a raid. An action
    // left unused is replaced by whatever the next spin gives.
    EXPECT_EQ(after["spinAction"], id == 4 ? "Attack" : id == 0 ? "Raid" : "");
  }
  EXPECT_EQ(seen.size(), 11u) << "every result is reachable";
}

TEST_F(GameRulesTest, CreditsAndSpinPayoutsStopAtTheLimitInsteadOfWrapping) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  struct Credit {
    int64_t start;
    int64_t delta;
    int64_t expected;
  };
  // Going over the limit stops at the maximum and going below zero stops at 0: 100 - 1000 gives 0.
  // The smallest int64 value is a case of its own because it has no positive counterpart, so code
  // that negates it would overflow.
  for (const Credit& c : {Credit{100, kMax, kMax}, Credit{kMax, kMax, kMax}, Credit{100, -1000, 0},
                          Credit{0, kMin, 0}}) {
    SetPlayer("alice", {{"coins", c.start}, {"energy", c.start}});
    const Json credited =
        Admin("credit", {{"uid", "alice"}, {"coins", c.delta}, {"energy", c.delta}});
    EXPECT_EQ(credited["coinCount"].get<int64_t>(), c.expected) << c.start << " + " << c.delta;
    EXPECT_EQ(credited["energyCount"].get<int64_t>(), c.expected) << c.start << " + " << c.delta;
  }

  SetPlayer("alice", {{"coins", kMax - 1}, {"energy", kMax}, {"cityLevel", 2}});
  int paid = 0;
  for (int i = 0; i < 40; ++i) {
    const Json reply = Ok("POST", "/spin", R"({"multiplySpin":3})");
    // Adding the bool counts the spins that paid coins. Without at least one, the loop would not
    // have exercised the coin limit.
    paid += reply["spinResult"]["CoinAmmount"].get<int64_t>() > 0;
    EXPECT_EQ(reply["player"]["coinCount"].get<int64_t>(), kMax);
    // A wrapped sum would be negative and fall far below this bound, which allows for 40 spins at
    // 3 energy each.
    EXPECT_GT(reply["player"]["energyCount"].get<int64_t>(), kMax - 3 * 40) << "no wrap";
  }
  EXPECT_GT(paid, 0) << "some spin paid coins";
}

TEST_F(GameRulesTest, SpinWithTooLittleEnergyIsRefusedAndChangesNothing) {
  // One energy short of multiplier 3, yet exactly enough for multiplier 2. The last call shows
  // that the refusal took nothing and that a balance can be spent down to zero.
  SetPlayer("alice", {{"energy", 2}});
  EXPECT_EQ(Call("POST", "/spin", R"({"multiplySpin":3})").status, 400);
  EXPECT_EQ(Ok("GET", "/player")["energyCount"], 2);
  EXPECT_EQ(Call("POST", "/spin", R"({"multiplySpin":2})").status, 200);
}

TEST_F(GameRulesTest, EnergyRecoversFivePerHourUpToFifty) {
  struct Case {
    int64_t energy;
    int64_t elapsedMs;
    int64_t expected;
  };
  // One millisecond short of an hour gives nothing, and 7300000 ms is two full hours plus a rest,
  // so +10. 48 + 5 is cut to 50, but 60 stays 60: the cap limits recovery and never takes away
  // energy already held.
  const std::vector<Case> cases = {{10, 3599999, 10}, {10, 3600000, 15},  {10, 7300000, 20},
                                   {48, 3600000, 50}, {60, 36000000, 60}, {0, 400000000, 50}};
  for (const auto& c : cases) {
    SetPlayer("alice", {{"energy", c.energy}, {"energyTime", now - c.elapsedMs}});
    EXPECT_EQ(Ok("GET", "/player")["energyCount"], c.expected)
        << c.energy << " after " << c.elapsedMs;
  }
  // The partial hour is kept: 1.5 h after 10 gives 15 now and 20 half an hour later.
  SetPlayer("alice", {{"energy", 10}, {"energyTime", now - 5400000}});
  EXPECT_EQ(Ok("GET", "/player")["energyCount"], 15);
  now += 1800000;
  EXPECT_EQ(Ok("GET", "/player")["energyCount"], 20);
}

TEST_F(GameRulesTest, BuildingPaysTablePricesAndEarnsStars) {
  SetPlayer("alice", {{"coins", 10000000}, {"lands", Json::array()}});
  // Houses are indexed by land id, and `price[n]` is the cost of going from level `n` to `n + 1`.
  const auto houses = tables.Houses(1);
  Json p = BuildStep(2, 0, houses[2].buildingId);
  EXPECT_EQ(p["coinCount"], 10000000 - houses[2].price[0]);
  EXPECT_EQ(p["starCount"], 1);
  // The city lists just the lands that are built on, so land 2 is at index 0 while it is the only
  // one.
  EXPECT_EQ(p["city"]["land"][0]["level"], 1);
  EXPECT_EQ(p["city"]["land"][0]["buildingId"], houses[2].buildingId);
  p = BuildStep(2, 1);
  EXPECT_EQ(p["coinCount"], 10000000 - houses[2].price[0] - houses[2].price[1]);
  EXPECT_EQ(p["starCount"], 2);
  // The house is already at level 2. A request must name the current level, so sending the same
  // step again cannot buy a second one.
  EXPECT_EQ(Call("POST", "/build", R"({"landId":2,"level":1})").status, 400) << "stale level";
  // Only the coins are set; the house keeps its level 2, so the next step costs `price[2]`, and
  // this balance is one coin short of it.
  SetPlayer("alice", {{"coins", houses[2].price[2] - 1}});
  EXPECT_EQ(Call("POST", "/build", R"({"landId":2,"level":2})").status, 400) << "too few coins";
  SetPlayer("alice", {{"coins", houses[2].price[2]}});
  EXPECT_EQ(BuildStep(2, 2)["coinCount"], 0) << "an exact balance is enough";
}

TEST_F(GameRulesTest, RepairCostsHalfAndTheLastHouseCompletesTheCity) {
  Json lands = LandsAt(4, true);
  // A house with `completed` true below level 4 counts as damaged, and that flag is what makes the
  // next step a repair at half price.
  lands[1]["level"] = 3;  // damaged by an attack
  SetPlayer("alice", {{"coins", 10000000}, {"lands", lands}});
  // Four whole houses and one at level 3: 4 * 4 + 3 = 19 stars.
  EXPECT_EQ(Ok("GET", "/player")["starCount"], 19);
  const int64_t repair = tables.Houses(1)[1].price[3] / 2;
  const Json p = BuildStep(1, 3);
  EXPECT_EQ(p["coinCount"], 10000000 - repair);
  // The repaired house was the last one missing, so the same step moves the player to city 2 with
  // empty land. The 20 stars of the finished city stay counted.
  EXPECT_EQ(p["city"]["cityLevel"], 2);
  EXPECT_TRUE(p["city"]["land"].empty());
  EXPECT_EQ(p["starCount"], 20);
}

TEST_F(GameRulesTest, FinishingTheLastCityEndsBuilding) {
  Json lands = LandsAt(4, true);
  lands[4]["level"] = 3;
  // Not completed before, so unlike the damaged house in the repair test this is ordinary
  // building.
  lands[4]["completed"] = false;
  const int last = tables.HighestCityLevel();
  SetPlayer("alice", {{"coins", 100000000}, {"cityLevel", last}, {"lands", lands}});
  const Json p = BuildStep(4, 3);
  // The level goes one past the last city in the tables, which marks the end: any further build is
  // refused. Each finished city is worth 20 stars, hence 20 * last.
  EXPECT_EQ(p["city"]["cityLevel"], last + 1);
  EXPECT_EQ(p["starCount"], 20 * last);
  EXPECT_EQ(Call("POST", "/build", R"({"landId":0,"level":0,"buildingId":1})").status, 400);
}

TEST_F(GameRulesTest, AttackIsBlockedByAShieldAndOtherwiseDamagesTheHouse) {
  NewPlayer("bob");
  SetPlayer("bob", {{"shields", 1}, {"lands", LandsAt(4, true)}});
  EXPECT_EQ(Call("POST", "/attack", R"({"victimUid":"bob","interactLandId":2})").status, 400)
      << "no attack owed";

  // Sets the state a spin with result 4 would leave. The multiplier is remembered with the action
  // and applied when the attack is made.
  SetPlayer("alice", {{"pendingAction", "Attack"}, {"multiplySpin", 2}, {"coins", 0}});
  ASSERT_EQ(Ok("GET", "/attacklist")["randomPlayer"][0]["_id"], "bob");
  Json r = Ok("POST", "/attack", R"({"victimUid":"bob","interactLandId":2})");
  EXPECT_EQ(r["battle"]["interactType"], "Defended");
  // The shield absorbs the attack: it drops from 1 to 0 and the house stays at level 4.
  EXPECT_EQ(r["victimPlayer"]["shieldCount"], 0);
  EXPECT_EQ(r["victimPlayer"]["city"]["land"][2]["level"], 4);
  // The battle reports the coins before the multiplier, while the balance grows by the multiplied
  // sum, here twice as much.
  EXPECT_EQ(r["battle"]["earnCoinCount"], tables.City(1)->defended);
  EXPECT_EQ(r["attackerPlayer"]["coinCount"], tables.City(1)->defended * 2);
  EXPECT_EQ(Call("POST", "/attack", R"({"victimUid":"bob","interactLandId":2})").status, 400)
      << "spent";

  // The first attack used up both the pending action and bob's shield, so the action is set again
  // and this one gets through. Resetting coins to 0 makes the balance equal the payout alone.
  SetPlayer("alice", {{"pendingAction", "Attack"}, {"multiplySpin", 1}, {"coins", 0}});
  Ok("GET", "/attacklist");
  r = Ok("POST", "/attack", R"({"victimUid":"bob","interactLandId":2})");
  EXPECT_EQ(r["battle"]["interactType"], "Attack");
  EXPECT_EQ(r["victimPlayer"]["city"]["land"][2]["level"], 3);
  EXPECT_EQ(r["victimPlayer"]["starCount"], 19);
  EXPECT_EQ(r["attackerPlayer"]["coinCount"], tables.City(1)->attackSuccess);
  const std::string stamp = r["battle"]["timeStamp"];
  // The text depends on the fixture's starting time, so `now` must not be moved before this point.
  EXPECT_EQ(stamp, "2023-11-14T22:13:20.000Z");

  // Both attacks queued a push, the blocked one as well. Taking the queue empties it, so the
  // second call finds nothing.
  const Json pushes = Json::parse(api->TakePendingPushes());
  ASSERT_EQ(pushes.size(), 2u);
  EXPECT_EQ(pushes[0]["uid"], "bob");
  EXPECT_TRUE(Json::parse(api->TakePendingPushes()).empty());
  EXPECT_EQ(Ok("GET", "/attacklist", "", "bob")["revengePlayers"][0]["_id"], "alice");
}

TEST_F(GameRulesTest, TheMadeUpTargetCanBeAttacked) {
  SetPlayer("alice", {{"pendingAction", "Attack"}});
  // The target `default` needs no player created for it and no attack list fetched first.
  const Json r = Ok("POST", "/attack", R"({"victimUid":"default","interactLandId":0})");
  EXPECT_EQ(r["battle"]["interactType"], "Attack");
  EXPECT_EQ(r["battle"]["victimId"], "default");
}

TEST_F(GameRulesTest, RaidMovesCoinsFromTheVictim) {
  NewPlayer("bob");
  SetPlayer("bob", {{"coins", 5000000}});
  SetPlayer("alice", {{"pendingAction", "Raid"}, {"multiplySpin", 2}, {"coins", 100}});
  // The request names no victim; the server picks one, and bob is the only other player here.
  const Json r = Ok("POST", "/raid");
  const Json& stolen = r["battle"]["stolenCoinCount"];
  const int64_t total = stolen["total"];
  // The three parts are listed before the multiplier and the total after it. Bob loses exactly
  // what alice gains, so a raid creates no coins.
  EXPECT_EQ(total, (stolen["first"].get<int64_t>() + stolen["second"].get<int64_t>() +
                    stolen["third"].get<int64_t>()) *
                       2);
  EXPECT_EQ(r["victimPlayer"]["_id"], "bob");
  EXPECT_EQ(r["attackerPlayer"]["coinCount"], 100 + total);
  EXPECT_EQ(Admin("player", {{"uid", "bob"}})["coinCount"], 5000000 - total);
  EXPECT_EQ(r["battle"]["interactType"], "Raid");
  EXPECT_EQ(Call("POST", "/raid").status, 400) << "one raid per raid result";
}

TEST_F(GameRulesTest, BattleReportsComeTenAPageNewestFirst) {
  NewPlayer("bob");
  for (int i = 0; i < 12; ++i) {
    SetPlayer("bob", {{"pendingAction", "Attack"}});
    // Shields and houses are restored each round, so all 12 attacks meet the same defence.
    SetPlayer("alice", {{"shields", 3}, {"lands", LandsAt(4, true)}});
    // One second between attacks gives each report its own time stamp; with equal stamps the
    // newest-first order could not be checked.
    now += 1000;
    Ok("GET", "/attacklist", "", "bob");
    Ok("POST", "/attack", R"({"victimUid":"alice","interactLandId":0})", "bob");
  }
  const auto page = [&](int offset) {
    return Ok("GET", "/battle", "", "alice",
              {{"offset", std::to_string(offset)}, {"limit", "10"}, {"after", "0"}})["records"];
  };
  EXPECT_EQ(page(0).size(), 10u);
  // The offset counts records, not pages: 12 reports leave 2 after the first 10, and an offset
  // past the end gives an empty list, not an error.
  EXPECT_EQ(page(10).size(), 2u);
  EXPECT_TRUE(page(20).empty());
  EXPECT_EQ(page(0)[0]["victimId"], "alice");
  // The stamps have a fixed width with the largest unit first, so comparing them as text compares
  // the times.
  EXPECT_GT(page(0)[0]["timeStamp"].get<std::string>(), page(0)[1]["timeStamp"].get<std::string>());
}

TEST_F(GameRulesTest, AReceiptIsCreditedOnceAndMustBeGenuine) {
  const std::string product = "vellum.cask.app.coin.2";
  const std::string token = Token(product, "order-1");
  const Json body = {{"productId", product}, {"token", token}};
  const Json r = Ok("POST", "/iap/acknowledge", body.dump());
  const game::ShopOfferRow* offer = tables.OfferFor(8, 1);
  // A new player starts with 1000000 coins, and the offer is added to that.
  EXPECT_EQ(r["player"]["coinCount"], 1000000 + offer->coins);
  EXPECT_EQ(r["purchase"]["items"]["getCoinCount"], offer->coins);
  // `changeItems` carries the new balance, whereas `getCoinCount` carries the amount bought.
  EXPECT_EQ(r["purchase"]["items"]["changeItems"][0]["amount"], 1000000 + offer->coins);
  EXPECT_EQ(Call("POST", "/iap/acknowledge", body.dump()).status, 409);

  std::string forged = Token(product, "order-2");
  // Swaps the last character for a different one whatever it was, so the token is sure to change.
  forged.back() = forged.back() == '0' ? '1' : '0';
  EXPECT_EQ(Call("POST", "/iap/acknowledge", Json{{"productId", product}, {"token", forged}}.dump())
                .status,
            400);
  // This token is genuine but signed for another product, so it must not be accepted for the one
  // named in the request.
  const std::string other = Token("vellum.cask.app.spin.1", "order-3");
  EXPECT_EQ(Call("POST", "/iap/acknowledge", Json{{"productId", product}, {"token", other}}.dump())
                .status,
            400);
  EXPECT_EQ(Ok("GET", "/player")["coinCount"], 1000000 + offer->coins);
}

// The starter offer: once per player, and only if the store was paid within the offer's
// window from the player's creation, however late the acknowledgement comes.
TEST_F(GameRulesTest, TheStarterOfferIsCreditedOnceAndOnlyWhenBoughtWithinItsWindow) {
  const std::string starter = "vellum.cask.app.starter";
  const game::IapProductRow* row = tables.ProductByKey(starter);
  ASSERT_NE(row, nullptr);
  // `promoteDuration` is in seconds and `now` in milliseconds. The end must be worked out before
  // `now` is moved, as the window starts at the player's creation.
  const int64_t windowEnd = now + row->promoteDuration * 1000;  // alice was made at `now`
  const game::ShopOfferRow* offer = tables.OfferFor(row->id, 1);
  ASSERT_NE(offer, nullptr);
  const auto ack = [&](const std::string& uid, const std::string& order, int64_t paidAt) {
    // The time of payment is part of the signed receipt, so it can differ from the time of the
    // acknowledgement, which is `now`.
    const std::string token =
        Admin("sign-receipt",
              {{"productId", starter}, {"orderId", order}, {"purchaseTime", paidAt}})["token"];
    return Call("POST", "/iap/acknowledge", Json{{"productId", starter}, {"token", token}}.dump(),
                uid);
  };
  struct Case {
    const char* what;
    std::string uid;
    std::string order;
    int64_t paidAt;
    int status;
  };
  NewPlayer("bob");
  NewPlayer("carol");
  now = windowEnd + 3600000;  // every acknowledgement below comes after the window
  // The end is exclusive: paid at `windowEnd - 1` is accepted, at `windowEnd` refused. The order
  // matters: alice's second purchase must follow her first, and carol's success after a refusal
  // shows that a refused purchase does not use up her one offer.
  const Case cases[] = {
      {"paid in the window", "alice", "s-1", windowEnd - 1, 200},
      {"a second one", "alice", "s-2", windowEnd - 1, 400},
      {"paid as the window closed", "bob", "s-3", windowEnd, 400},
      {"paid a day after", "carol", "s-4", windowEnd + 86400000, 400},
      {"carol, paid in time", "carol", "s-5", windowEnd - 86400000, 200},
  };
  for (const Case& c : cases) {
    const int64_t before = Admin("player", {{"uid", c.uid}})["coinCount"];
    const ApiResponse r = ack(c.uid, c.order, c.paidAt);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body;
    const int64_t after = Admin("player", {{"uid", c.uid}})["coinCount"];
    EXPECT_EQ(after - before, c.status == 200 ? offer->coins : 0) << c.what;
  }
}

TEST_F(GameRulesTest, DailySignOnceADayAndMilestonesOnce) {
  EXPECT_TRUE(Ok("GET", "/daily/bonus")["canSign"].get<bool>());
  const Json first = Ok("POST", "/daily/sign");
  EXPECT_EQ(first["lifeCycleSignCount"], 1);
  EXPECT_EQ(Call("POST", "/daily/sign").status, 400);
  EXPECT_FALSE(Ok("GET", "/daily/bonus")["canSign"].get<bool>());
  EXPECT_EQ(Call("POST", "/daily/bonus/take_target", R"({"takeTargetIndex":0})").status, 400)
      << "not reached";
  // Two more days bring the total to three signs, which is what the first milestone needs; after a
  // single sign it was refused.
  for (int day = 1; day < 3; ++day) {
    now += 86400000;
    Ok("POST", "/daily/sign");
  }
  const Json info = Ok("GET", "/daily/bonus");
  EXPECT_EQ(info["targetCount"], 3);
  const Json gift = Ok("POST", "/daily/bonus/take_target", R"({"takeTargetIndex":0})");
  EXPECT_FALSE(gift["exchangedItems"].empty());
  EXPECT_EQ(Call("POST", "/daily/bonus/take_target", R"({"takeTargetIndex":0})").status, 400);
  EXPECT_EQ(Ok("GET", "/daily/bonus")["takeTargetIndexs"], Json::array({0}));
  for (int day = 3; day < 7; ++day) {
    now += 86400000;
    Ok("POST", "/daily/sign");
  }
  EXPECT_EQ(Ok("GET", "/daily/bonus")["lifeCycleSignCount"], 7);
  // The count is already 0 before the eighth day is signed, so the new cycle begins with the day
  // and not with the next sign.
  now += 86400000;
  EXPECT_EQ(Ok("GET", "/daily/bonus")["lifeCycleSignCount"], 0) << "a new cycle after seven days";
}

TEST_F(GameRulesTest, TheDailyStateSetByTheAdminIsWhatTheRoutesSee) {
  // Signing first gives `signedToday` false something to undo; otherwise the player could sign
  // anyway.
  Ok("POST", "/daily/sign");
  Admin("set-daily", {{"uid", "alice"},
                      {"cycleCount", 2},
                      {"targetCount", 30},
                      {"taken", {0, 1}},
                      {"signedToday", false}});
  const Json info = Ok("GET", "/daily/bonus");
  EXPECT_TRUE(info["canSign"].get<bool>()) << "today signable again";
  // The two counts are separate: the cycle count belongs to the seven-day round, while the target
  // count runs towards the milestones and may be larger.
  EXPECT_EQ(info["lifeCycleSignCount"], 2);
  EXPECT_EQ(info["targetCount"], 30);
  EXPECT_EQ(info["takeTargetIndexs"], Json::array({0, 1}));
  EXPECT_EQ(Ok("POST", "/daily/sign")["lifeCycleSignCount"], 3);
  Admin("set-daily", {{"uid", "alice"}, {"signedToday", true}});
  EXPECT_EQ(Call("POST", "/daily/sign").status, 400);
  // A negative count, a number sent as text, a list entry of the wrong type, a value that is no
  // list and a missing uid all give 400. An unknown uid in a valid body gives 404.
  const Json bad[] = {{{"uid", "alice"}, {"cycleCount", -1}},
                      {{"uid", "alice"}, {"targetCount", "7"}},
                      {{"uid", "alice"}, {"taken", {"a"}}},
                      {{"uid", "alice"}, {"taken", 3}},
                      {{"cycleCount", 1}}};
  for (const Json& body : bad)
    EXPECT_EQ(api->Admin("set-daily", body.dump(), now).status, 400) << body.dump();
  EXPECT_EQ(api->Admin("set-daily", R"({"uid":"nobody"})", now).status, 404);
}

TEST_F(GameRulesTest, AMailRewardIsTakenOnce) {
  const Json seeded = Admin("seed-mail", {{"uid", "alice"},
                                          {"type", "reward"},
                                          {"title", "Gift"},
                                          {"items", Json::array({{{"id", 2}, {"amount", 7}}})}});
  const std::string id = seeded["_id"];
  const int64_t energy = Ok("GET", "/player")["energyCount"];
  const Json taken =
      Ok("POST", "/mails/takeouts", Json{{"isTakeAll", false}, {"ids", {id}}}.dump());
  EXPECT_EQ(taken["takeoutIds"], Json::array({id}));
  // Item 2 is credited as energy, and the amount returned is the new balance, not the 7 that were
  // added.
  EXPECT_EQ(taken["changeItems"][0], (Json{{"id", 2}, {"amount", energy + 7}}));
  // Claiming again is not an error: the call succeeds with an empty list and pays nothing.
  const Json again =
      Ok("POST", "/mails/takeouts", Json{{"isTakeAll", false}, {"ids", {id}}}.dump());
  EXPECT_TRUE(again["takeoutIds"].empty());
  EXPECT_EQ(Ok("GET", "/player")["energyCount"], energy + 7);
  // One request naming a mail twice claims it once.
  const std::string twice =
      Admin("seed-mail", {{"uid", "alice"},
                          {"type", "reward"},
                          {"items", Json::array({{{"id", 2}, {"amount", 3}}})}})["_id"];
  const Json doubled =
      Ok("POST", "/mails/takeouts", Json{{"isTakeAll", false}, {"ids", {twice, twice}}}.dump());
  EXPECT_EQ(doubled["takeoutIds"], Json::array({twice}));
  // 7 from the first mail and 3 from the second make 10; counting the repeated id twice would have
  // made 13.
  EXPECT_EQ(Ok("GET", "/player")["energyCount"], energy + 10);
  Ok("DELETE", "/mails", R"({"type":"reward"})");
  const Json mails = Ok("GET", "/mails");
  for (const auto& m : mails["mails"])
    EXPECT_NE(m["_id"], id);
}

TEST_F(GameRulesTest, InvitationsMakeFriendsAndRankings) {
  NewPlayer("bob");
  NewPlayer("carol");
  // An invitation shows up on both sides: in the sender's own list and in the receiver's incoming
  // list. Confirming it names the sender, not the receiver.
  Ok("POST", "/invite/friend", R"({"uid":"bob","reject":false})");
  EXPECT_EQ(Ok("GET", "/my_invite/friends")[0]["_id"], "bob");
  EXPECT_EQ(Ok("GET", "/invite/friends", "", "bob")[0]["_id"], "alice");
  Ok("POST", "/confirm/friend", R"({"uid":"alice","reject":false})", "bob");
  EXPECT_TRUE(Ok("GET", "/invite/friends", "", "bob").empty());
  EXPECT_EQ(Ok("GET", "/friends")["friends"][0]["_id"], "bob");
  const Json ranking = Ok("GET", "/friends/leaderboards");
  // The ranking includes the player as well, so one friend makes two rows.
  EXPECT_EQ(ranking["leaderboards"].size(), 2u);
  EXPECT_EQ(ranking["leaderboards"][0]["ranking"], 1);
  const Json recommended = Ok("GET", "/friends/recommand");
  for (const auto& r : recommended["friends"])
    EXPECT_NE(r["player"]["_id"], "bob");
  Ok("POST", "/invite/friend", R"({"uid":"carol","reject":false})");
  // A rejection removes the invitation altogether, so accepting it afterwards gives 404.
  Ok("POST", "/confirm/friend", R"({"uid":"alice","reject":true})", "carol");
  EXPECT_TRUE(Ok("GET", "/my_invite/friends").empty());
  EXPECT_EQ(Call("POST", "/confirm/friend", R"({"uid":"alice","reject":false})", "carol").status,
            404);
}

TEST_F(GameRulesTest, ManyThreadsSpinningOnePlayerKeepTheBalancesExact) {
  // 8 * 25 = 200 spins cost 1 energy each, so 1000 is enough and no spin is refused for lack of
  // it.
  SetPlayer("alice", {{"energy", 1000}, {"coins", 0}});
  constexpr int kThreads = 8;
  constexpr int kSpins = 25;
  // Sized before the threads start and not resized after. Each thread appends to its own inner
  // vector, so the results need no lock.
  std::vector<std::vector<int>> results(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // `t` is captured by value because the loop changes it while threads run. Everything else is
    // captured by reference, which holds because the threads are joined before the test goes on.
    threads.emplace_back([&, t] {
      for (int i = 0; i < kSpins; ++i) {
        ApiRequest r{"POST", "/spin", {}, R"({"multiplySpin":1})", "alice", "", "", now};
        const ApiResponse reply = api->Handle(r);
        // A refused spin is left out here and shows up later as a count below 200.
        if (reply.status == 200)
          results[t].push_back(Json::parse(reply.body)["spinResult"]["spinId"]);
      }
    });
  }
  for (auto& t : threads)
    t.join();
  int64_t coins = 0;
  int64_t energy = 1000;
  int count = 0;
  for (const auto& list : results) {
    for (int id : list) {
      // The expected balances are rebuilt from the replies alone. If two spins both read 1000
      // energy and both wrote 999, one update would be lost and the stored balance would differ
      // from this sum.
      coins += Payout(id, 1);
      energy += (id == 3 ? 10 : 0) - 1;
      ++count;
    }
  }
  EXPECT_EQ(count, kThreads * kSpins);
  const Json p = Ok("GET", "/player");
  EXPECT_EQ(p["coinCount"], coins);
  EXPECT_EQ(p["energyCount"], energy);
}

}  // namespace
}  // namespace devserver::test
