/*
 * Plays attacks, raids and forced spins through the server's own requests and compares each reply
 * with the stored players. A test writes an exact starting state with the admin action set-player,
 * sends a request as one of the players, then reads the reply, the player records or the victim's
 * battle reports. An attack or raid has to be owed before it is made, through pendingAction or a
 * spin, and a drawn target becomes valid when the attack list is read, so the order of the calls
 * matters. The raid tests share these helpers through a derived fixture that changes the dig rules
 * before the server opens.
 */
#include <limits>
#include <set>

#include "devserver/game/GameTables.h"
#include "devserver/game/SlotRules.h"
#include "tests/devserver/game/GameApiFixture.h"

namespace devserver::test {
namespace {

using game::SlotRules;

// Used to put balances at the edge of the coin type, where a sum has to stop instead of wrapping
// to a negative number.
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

// Attacks, raids and the attack list between a few players and no computer players.
class BattleRulesTest : public GameApiFixture {
 protected:
  // The reset leaves out the default players, so a draw can be predicted from the players a test
  // creates. It wipes the data, so alice has to be created after it.
  void SetUp() override {
    GameApiFixture::SetUp();
    Admin("reset", {{"seedDefaults", false}});
    NewPlayer();
  }
  // Fills lands 0 to 4 with the same level and completed flag. The building id is one above the
  // land id, so land 3 carries building 4.
  static Json Lands(int level, bool completed) {
    Json lands = Json::array();
    for (int i = 0; i < 5; ++i) {
      lands.push_back(
          {{"landId", i}, {"buildingId", i + 1}, {"level", level}, {"completed", completed}});
    }
    return lands;
  }
  // A player with a complete first city and no shield.
  void Built(const std::string& uid) {
    // A new player starts in city 1 with no shield and a single house on land 3, so replacing the
    // lands is enough to make all five attackable.
    NewPlayer(uid);
    SetPlayer(uid, {{"lands", Lands(4, true)}});
  }
  // Returns the raw response, not the checked JSON of Ok, because many callers expect a refusal.
  ApiResponse AttackOn(const std::string& victim, int land = 0, const std::string& uid = "alice") {
    return Call("POST", "/attack", Json{{"victimUid", victim}, {"interactLandId", land}}.dump(),
                uid);
  }
  // Friendship needs both sides: a invites b, then b confirms by naming a. The last argument of
  // each call is the player who acts, so swapping them would confirm an invitation that was never
  // sent.
  void MakeFriends(const std::string& a, const std::string& b) {
    Ok("POST", "/invite/friend", Json{{"uid", b}}.dump(), a);
    Ok("POST", "/confirm/friend", Json{{"uid", a}, {"reject", false}}.dump(), b);
  }

  // Loaded from the same directory as the server's tables, so expected rewards and city limits
  // follow the data instead of being copied into the tests.
  game::GameTables tables{QM_TABLES_DIR};
};

TEST_F(BattleRulesTest, AnOwedAttackHitsOnlyTheListsPickARevengePlayerAFriendOrTheMadeUpTarget) {
  for (const char* uid : {"bob", "carol", "dave", "erin"})
    Built(uid);
  MakeFriends("alice", "dave");
  // Writing attackTargets directly gives erin a valid target without a draw, which could have
  // picked somebody else.
  SetPlayer("erin", {{"pendingAction", "Attack"}, {"attackTargets", Json::array({"alice"})}});
  // A new player has a house on land 3 alone, and erin is about to hit land 0, so alice needs the
  // full set first.
  SetPlayer("alice", {{"lands", Lands(4, true)}});
  ASSERT_EQ(AttackOn("alice", 0, "erin").status, 200);  // erin is now on alice's revenge list

  // The attack is owed here but no targets are set, so bob is refused although his city could be
  // attacked.
  SetPlayer("alice", {{"pendingAction", "Attack"}});
  EXPECT_EQ(AttackOn("bob").status, 400) << "no attack list was read for this attack";
  const Json list = Ok("GET", "/attacklist");
  // The pick is random, so the test reads it and derives its expectations from it instead of
  // assuming a name.
  const std::string pick = list["randomPlayer"][0]["_id"];
  ASSERT_EQ(list["revengePlayers"].size(), 1u);
  EXPECT_EQ(list["revengePlayers"][0]["_id"], "erin");
  std::string stranger;
  // Finds a player who is neither pick, friend nor revenge target. If bob was picked it is carol,
  // if carol was picked it is bob, and for another pick it is carol, the last one tried.
  for (const char* uid : {"bob", "carol"}) {
    if (pick != uid)
      stranger = uid;
  }
  ASSERT_FALSE(stranger.empty());

  struct Case {
    std::string victim;
    int status;
  };
  // The list is read once and its targets outlast several attacks. The pick may also be erin or
  // dave, who is then hit twice on land 0; starting at level 4 and losing one level a hit, the
  // house still stands.
  for (const Case& c : {Case{stranger, 400}, Case{"alice", 400}, Case{pick, 200}, Case{"erin", 200},
                        Case{"dave", 200}, Case{"default", 200}}) {
    SCOPED_TRACE(c.victim);
    // An accepted attack uses up the owed one, so it is granted again for each case.
    SetPlayer("alice", {{"pendingAction", "Attack"}});
    const ApiResponse r = AttackOn(c.victim);
    EXPECT_EQ(r.status, c.status) << r.body;
    EXPECT_EQ(Ok("GET", "/player")["spinAction"], c.status == 200 ? "" : "Attack")
        << "a refused attack spends nothing";
  }

  // The next spin forfeits the targets with the attack.
  SetPlayer("alice", {{"energy", 10}});
  // Forcing the result makes sure the spin owes an attack again. A refusal after it is then due to
  // the dropped targets and not to a missing attack.
  Admin("force-spins", {{"uid", "alice"}, {"results", Json::array({"Attack"})}});
  ASSERT_EQ(Ok("POST", "/spin", R"({"multiplySpin":1})")["player"]["spinAction"], "Attack");
  EXPECT_EQ(AttackOn("erin").status, 400) << "the list's revenge players went with it";
  // If the pick was dave he is still a valid target as a friend, so the refusal can be checked for
  // the other picks alone.
  if (pick != "dave") {
    EXPECT_EQ(AttackOn(pick).status, 400) << "and its pick";
  }
  EXPECT_EQ(AttackOn("dave").status, 200) << "friends stay targets";
}

TEST_F(BattleRulesTest, TheAttackListOffersOnlyCitiesThatCanBeAttackedElseTheMadeUpTarget) {
  NewPlayer("bob");
  const int highest = tables.HighestCityLevel();
  // Four empty lands and one finished house at level 1, the lowest level that still stands.
  Json oneHouse = Lands(0, false);
  oneHouse[3] = {{"landId", 3}, {"buildingId", 4}, {"level", 1}, {"completed", true}};
  struct Case {
    const char* what;
    int cityLevel;
    Json lands;
    bool offered;
  };
  // To be offered, a player needs a city level from 1 to the highest in the tables and a house
  // that is both completed and above level 0. Each refused case breaks one of these conditions or
  // has no land at all.
  const std::vector<Case> cases = {
      {"a damaged house still stands", 1, oneHouse, true},
      {"complete houses in the last city", highest, Lands(4, true), true},
      {"no land built", 1, Json::array(), false},
      {"houses being built, never finished", 2, Lands(3, false), false},
      {"finished houses knocked down to level 0", 1, Lands(0, true), false},
      {"a city level below the first", 0, Lands(4, true), false},
      {"every city finished", highest + 1, Json::array(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetPlayer("bob", {{"cityLevel", c.cityLevel}, {"lands", c.lands}});
    // Bob is the sole candidate besides the made-up target, so the draw has one possible answer in
    // each case.
    const Json target = Ok("GET", "/attacklist")["randomPlayer"][0];
    EXPECT_EQ(target["_id"], c.offered ? "bob" : "default");
    if (!c.offered) {
      // The made-up target is shown as a city too, so its level has to be one the tables know.
      EXPECT_GE(target["city"]["cityLevel"].get<int>(), 1);
      EXPECT_LE(target["city"]["cityLevel"].get<int>(), highest);
    }
  }
}

TEST_F(BattleRulesTest, APinnedTargetLeadsTheAttackListWhileItCanBeAttacked) {
  for (const char* uid : {"bob", "cara", "dan", "eve"})
    Built(uid);
  Admin("pin-attack-target", {{"uid", "alice"}, {"target", "dan"}});
  // Reads the list several times, because a single read could name dan by luck among four
  // candidates.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(Ok("GET", "/attacklist")["randomPlayer"][0]["_id"], "dan");
  // Goes to the server directly because the Admin helper expects status 200.
  EXPECT_EQ(
      api->Admin("pin-attack-target", Json{{"uid", "alice"}, {"target", "nobody"}}.dump(), now)
          .status,
      404);
  // A pinned player who cannot be attacked is not offered; the draw picks among the others.
  SetPlayer("dan", {{"lands", Json::array()}});
  for (int i = 0; i < 5; ++i)
    EXPECT_NE(Ok("GET", "/attacklist")["randomPlayer"][0]["_id"], "dan");
  // An empty target removes the pin. Dan still has no lands, so the draw is among bob, cara and
  // eve, and thirty reads have to name at least two of them.
  Admin("pin-attack-target", {{"uid", "alice"}, {"target", ""}});
  std::set<std::string> firsts;
  for (int i = 0; i < 30; ++i)
    firsts.insert(Ok("GET", "/attacklist")["randomPlayer"][0]["_id"]);
  EXPECT_GT(firsts.size(), 1u) << "cleared, the draw is random again";
}

TEST_F(BattleRulesTest, TheHouseMustStandAndBelongToTheTarget) {
  Json lands = Lands(4, true);
  // Spoils the lands one by one: land 1 is knocked down to level 0, land 2 was never finished and
  // land 4 is missing. Lands 0 and 3 are left as houses that can be hit.
  lands[1]["level"] = 0;
  lands[2] = {{"landId", 2}, {"buildingId", 3}, {"level", 2}, {"completed", false}};
  lands.erase(4);
  NewPlayer("bob");
  SetPlayer("bob", {{"lands", lands}});
  // After the three spoiled lands come ids outside the city: one past the end, a negative one and
  // a very large one.
  for (const int land : {1, 2, 4, 5, -1, 1 << 30}) {
    SCOPED_TRACE(land);
    SetPlayer("alice", {{"pendingAction", "Attack"}, {"attackTargets", Json::array({"bob"})}});
    EXPECT_EQ(AttackOn("bob", land).status, 400);
  }
  // 4294967296 is 2 to the power 32, so its low 32 bits are 0. Cutting it to an int before the
  // range check would turn it into land 0, where a house stands. The body is written by hand
  // because AttackOn takes an int.
  const ApiResponse big =
      Call("POST", "/attack", R"({"victimUid":"bob","interactLandId":4294967296})", "alice");
  EXPECT_EQ(big.status, 400) << "a land id past 32 bits is not land 0";
  // The refusals have left both the attack and its target in place, so the hit on land 3 below
  // succeeds without a new setup. That shows it was the house, not the target, that was refused.
  EXPECT_EQ(Ok("GET", "/player")["spinAction"], "Attack");
  EXPECT_EQ(AttackOn("nobody").status, 404);
  const ApiResponse hit = AttackOn("bob", 3);
  EXPECT_EQ(hit.status, 200) << hit.body;
}

// Three attacks on one house: the shield holds the first and is gone, the next two knock the
// house down a level each; the reward is the table's for the attacker's city, times the stake.
TEST_F(BattleRulesTest, AShieldBlocksOneAttackAndIsSpentThenTheHouseTakesTheHits) {
  Built("bob");
  SetPlayer("bob", {{"shields", 1}});
  SetPlayer("alice", {{"coins", 0}, {"cityLevel", 3}, {"lands", Json::array()}});
  const game::CityRow* row = tables.City(3);
  struct Step {
    int multiply;
    const char* kind;
    int64_t earn;
    int shieldsAfter;
    int levelAfter;
  };
  int64_t coins = 0;
  for (const Step& s :
       {Step{3, "Defended", row->defended, 0, 4}, Step{1, "Attack", row->attackSuccess, 0, 3},
        Step{2, "Attack", row->attackSuccess, 0, 2}}) {
    SCOPED_TRACE(s.kind);
    SetPlayer("alice", {{"pendingAction", "Attack"}, {"multiplySpin", s.multiply}});
    // This read is more than a check: it makes bob a valid target for the attack that follows.
    ASSERT_EQ(Ok("GET", "/attacklist")["randomPlayer"][0]["_id"], "bob");
    const Json r = Ok("POST", "/attack", R"({"victimUid":"bob","interactLandId":2})");
    // The battle shows the reward before the stake, while the balance receives it multiplied. With
    // stakes 3, 1 and 2, alice ends with three times the defended reward plus three times the
    // success reward.
    coins += s.earn * s.multiply;
    EXPECT_EQ(r["battle"]["interactType"], s.kind);
    EXPECT_EQ(r["battle"]["earnCoinCount"], s.earn);
    EXPECT_EQ(r["battle"]["multiplySpin"], s.multiply);
    EXPECT_EQ(r["attackerPlayer"]["coinCount"], coins);
    EXPECT_EQ(r["victimPlayer"]["shieldCount"], s.shieldsAfter);
    EXPECT_EQ(r["victimPlayer"]["city"]["land"][2]["level"], s.levelAfter);
    // Damage lowers the level but leaves the completed flag, which is how a damaged house differs
    // from one still being built.
    EXPECT_EQ(r["victimPlayer"]["city"]["land"][2]["completed"], true);
    // Reads bob's record separately, so the test covers the stored state and not just what the
    // attacker was told.
    const Json bob = Admin("player", {{"uid", "bob"}});
    EXPECT_EQ(bob["shieldCount"], s.shieldsAfter);
    EXPECT_EQ(bob["city"]["land"][2]["level"], s.levelAfter);
  }
  const Json reports = Ok("GET", "/battle", "", "bob")["records"];
  ASSERT_EQ(reports.size(), 3u);
  // The blocked attack came first, so in a list sorted newest first it is the last of the three.
  EXPECT_EQ(reports[2]["interactType"], "Defended") << "newest first";
  for (const Json& report : reports) {
    EXPECT_EQ(report["victimId"], "bob");
    EXPECT_EQ(report["attackerId"], "alice");
    EXPECT_EQ(report["attacker"]["name"], "alice");
  }
}

TEST_F(BattleRulesTest, AnAttackRewardAtTheLimitStaysThere) {
  Built("bob");
  // One coin below the limit and at stake 100, a plain addition of the reward would overflow. The
  // balance has to end exactly at the limit.
  SetPlayer("alice", {{"coins", kMax - 1}, {"pendingAction", "Attack"}, {"multiplySpin", 100}});
  Ok("GET", "/attacklist");
  EXPECT_EQ(Ok("POST", "/attack",
               R"({"victimUid":"bob","interactLandId":0})")["attackerPlayer"]["coinCount"],
            kMax);
}

class RaidRulesTest : public BattleRulesTest {
 protected:
  // Every dig finds coins, and a dig may take the victim's whole purse before the bounds.
  Json Rules() const override {
    // The fixture's SetUp calls this and writes the result to the rules file before it opens the
    // server, so the values are in force from the first request.
    return {{"raid", {{"digPercent", 100}, {"emptyDigWeight", 0}, {"fullDigWeight", 1}}}};
  }
};

TEST_F(RaidRulesTest, ARaidTakesFromTheVictimsCoinsNeverMoreThanItHasAndTheSumsAddUp) {
  NewPlayer("bob");
  struct Case {
    int64_t victimCoins;
    int64_t attackerCoins;
    int multiply;
  };
  // Covers purses smaller than the three digs, stakes that don't divide the purse, and balances at
  // the limit. With 1000 coins at stake 7, the digs may add up to 142 at most, because 142 x 7 =
  // 994 and 143 x 7 = 1001.
  for (const Case c : {Case{1, 0, 1}, Case{2, 0, 1}, Case{100, 5, 1}, Case{1000, 5, 7},
                       Case{999999, 0, 100}, Case{kMax, 0, 1}, Case{kMax, kMax - 10, 3}}) {
    SCOPED_TRACE(std::to_string(c.victimCoins) + " x" + std::to_string(c.multiply));
    SetPlayer("bob", {{"coins", c.victimCoins}});
    SetPlayer(
        "alice",
        {{"coins", c.attackerCoins}, {"pendingAction", "Raid"}, {"multiplySpin", c.multiply}});
    const Json r = Ok("POST", "/raid");
    ASSERT_EQ(r["victimPlayer"]["_id"], "bob");
    const Json& stolen = r["battle"]["stolenCoinCount"];
    const int64_t digs = stolen["first"].get<int64_t>() + stolen["second"].get<int64_t>() +
                         stolen["third"].get<int64_t>();
    const int64_t total = stolen["total"];
    EXPECT_EQ(total, digs * c.multiply) << "what the three digs show is what moves";
    EXPECT_LE(total, c.victimCoins);
    // From this size on there is at least one coin per dig after the stake is applied. The cases
    // with 1 and 2 coins fall below it and may yield nothing.
    if (c.victimCoins >= 3 * c.multiply) {
      EXPECT_GT(total, 0);
    }
    const int64_t victimAfter = Admin("player", {{"uid", "bob"}})["coinCount"];
    // The victim pays the full total even when the attacker's balance is capped and can't take it
    // all in.
    EXPECT_EQ(victimAfter, c.victimCoins - total);
    EXPECT_EQ(r["victimPlayer"]["coinCount"], victimAfter);
    // Compares by subtraction because adding first could overflow in the test itself. With the
    // attacker at kMax - 10, a total above 10 gives kMax.
    const int64_t expected = total > kMax - c.attackerCoins ? kMax : c.attackerCoins + total;
    EXPECT_EQ(r["attackerPlayer"]["coinCount"], expected);
  }
}

TEST_F(RaidRulesTest, ARaidIsReportedToTheVictimAndPutsTheRaiderOnItsRevengeList) {
  NewPlayer("bob");
  SetPlayer("bob", {{"coins", 90000}});
  SetPlayer("alice", {{"pendingAction", "Raid"}, {"multiplySpin", 2}});
  const Json raid = Ok("POST", "/raid");
  const Json reports = Ok("GET", "/battle", "", "bob")["records"];
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0]["interactType"], "Raid");
  // The victim's report has to carry the same three digs and total that the raider was shown.
  EXPECT_EQ(reports[0]["stolenCoinCount"], raid["battle"]["stolenCoinCount"]);
  EXPECT_EQ(Ok("GET", "/attacklist", "", "bob")["revengePlayers"][0]["_id"], "alice");
}

// The rival of a whole run: a real player that the attack list leads with and that every raid
// digs while it has coins, whoever else there is; once drained, raids draw among the others.
TEST_F(RaidRulesTest, ASeededRivalLeadsTheAttackListAndIsRaidedWhileItHasCoins) {
  // These three have coins and standing houses, so they are real competition for the rival in both
  // draws.
  for (const char* uid : {"bob", "cara", "dan"}) {
    NewPlayer(uid);
    SetPlayer(uid, {{"coins", 50000}, {"lands", Lands(4, true)}});
  }
  const Json seeded = Admin("seed-rival", {{"uid", "alice"}, {"name", "Rita"}, {"shields", 1}});
  const std::string rival = seeded["uid"];
  const Json player = Admin("player", {{"uid", rival}});
  EXPECT_EQ(player["name"], "Rita");
  EXPECT_EQ(player["shieldCount"], 1);
  EXPECT_EQ(player["starCount"], 18) << "a first city of standing houses to attack";
  EXPECT_EQ(Ok("GET", "/attacklist")["randomPlayer"][0]["_id"], rival);
  // Keeps its own account of the rival's purse. After four raids the stored balance has to match
  // it, so no coins appear or vanish between raids.
  int64_t left = player["coinCount"];
  for (int raid = 0; raid < 4; ++raid) {
    SetPlayer("alice", {{"pendingAction", "Raid"}});
    const Json r = Ok("POST", "/raid");
    ASSERT_EQ(r["victimPlayer"]["_id"], rival) << "raid " << raid;
    left -= r["battle"]["stolenCoinCount"]["total"].get<int64_t>();
  }
  EXPECT_EQ(Admin("player", {{"uid", rival}})["coinCount"], left);
  // Emptying the purse by hand avoids depending on how much the raids took.
  SetPlayer(rival, {{"coins", 0}});
  SetPlayer("alice", {{"pendingAction", "Raid"}});
  EXPECT_NE(Ok("POST", "/raid")["victimPlayer"]["_id"], rival);
  EXPECT_EQ(api->Admin("seed-rival", Json{{"uid", "nobody"}}.dump(), now).status, 404);
}

TEST_F(RaidRulesTest, WithNobodyToRaidTheMadeUpVictimPaysAndNoPlayerLosesCoins) {
  NewPlayer("bob");
  SetPlayer("bob", {{"coins", 0}});
  NewPlayer("carol");
  // Carol has coins but a city level below the first, and bob has a city but no coins, so neither
  // can be raided.
  SetPlayer("carol", {{"coins", 5000}, {"cityLevel", 0}});
  SetPlayer("alice", {{"coins", 0}, {"pendingAction", "Raid"}});
  const Json r = Ok("POST", "/raid");
  EXPECT_EQ(r["victimPlayer"]["_id"], "default");
  // Alice starts from 0, so her balance has to equal the stolen total.
  EXPECT_EQ(r["attackerPlayer"]["coinCount"], r["battle"]["stolenCoinCount"]["total"]);
  EXPECT_EQ(Admin("player", {{"uid", "carol"}})["coinCount"], 5000);
}

TEST_F(BattleRulesTest, ForcedSpinsComeInOrderThenTheDrawResumes) {
  SetPlayer("alice", {{"energy", 50}});
  // A line-up accepts names as well as numeric spin ids; the 0 here comes out as Raid below.
  EXPECT_EQ(Admin("force-spins",
                  {{"uid", "alice"}, {"results", Json::array({"Attack", 0, "Coin"})}})["queued"],
            3);
  const auto spin = [&] {
    return Ok("POST", "/spin", R"({"multiplySpin":1})")["spinResult"]["spinId"].get<int>();
  };
  EXPECT_EQ(spin(), SlotRules::Attack);
  EXPECT_EQ(Ok("GET", "/player")["spinAction"], "Attack");
  // The owed attack was never made. The next spin replaces it with the raid, as spinAction shows.
  EXPECT_EQ(spin(), SlotRules::Raid);
  EXPECT_EQ(Ok("GET", "/player")["spinAction"], "Raid");
  EXPECT_EQ(spin(), SlotRules::Coin);
  // Adding an empty list changes nothing and returns the queue length, so 0 proves that the three
  // forced spins were used up.
  EXPECT_EQ(Admin("force-spins", {{"uid", "alice"}, {"results", Json::array()}})["queued"], 0);

  Admin("force-spins", {{"uid", "alice"}, {"results", Json::array({"Energy", "Energy"})}});
  // With replace set, the two queued Energy results are dropped, leaving one entry, and the next
  // spin gives Defense.
  EXPECT_EQ(
      Admin("force-spins",
            {{"uid", "alice"}, {"results", Json::array({"Defense"})}, {"replace", true}})["queued"],
      1);
  EXPECT_EQ(spin(), SlotRules::Defense);

  struct Bad {
    Json body;
    int status;
  };
  // Covers an unknown name, ids outside the accepted range, a string where a list belongs, a
  // missing list and an unknown player. The last one answers 404, the others 400.
  for (const Bad& b :
       {Bad{{{"uid", "alice"}, {"results", Json::array({"Jackpot"})}}, 400},
        Bad{{{"uid", "alice"}, {"results", Json::array({11})}}, 400},
        Bad{{{"uid", "alice"}, {"results", Json::array({-1})}}, 400},
        Bad{{{"uid", "alice"}, {"results", "Attack"}}, 400}, Bad{{{"uid", "alice"}}, 400},
        Bad{{{"uid", "nobody"}, {"results", Json::array({"Attack"})}}, 404}}) {
    EXPECT_EQ(api->Admin("force-spins", b.body.dump(), now).status, b.status) << b.body.dump();
  }
  NewPlayer("bob");
  Admin("force-spins", {{"uid", "bob"}, {"results", Json::array({"Attack"})}});
  // Bob has one result waiting while alice's count is 0. It also shows that the refused requests
  // above left nothing in her queue.
  EXPECT_EQ(Admin("force-spins", {{"uid", "alice"}, {"results", Json::array()}})["queued"], 0)
      << "one player's line-up is not another's";
}

}  // namespace
}  // namespace devserver::test
