/*
 * Checks slot spins at two levels: the weighted draw alone, and the whole spin, attack and raid
 * route through the game API. Draw writes a rules file, builds a config and a slot from it, and
 * tallies the results of a generator with a fixed seed. The route tests override Rules so that a
 * spin can land on just one or two results. A spin has to come before an attack or raid, since its
 * result decides which of the two is accepted.
 */
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "devserver/game/GameConfig.h"
#include "devserver/game/GameTables.h"
#include "devserver/game/Rng.h"
#include "devserver/game/SlotRules.h"
#include "tests/devserver/game/GameApiFixture.h"

namespace devserver::test {
namespace {

using game::SlotRules;

// Every weight 0 but the ones given.
Json OnlyWeights(const std::map<std::string, int>& weights) {
  // Names each slot result explicitly, because a result left out could keep its default weight and
  // still be drawn.
  Json all = Json::object();
  for (const char* name : SlotRules::kNames)
    all[name] = weights.count(name) ? weights.at(name) : 0;
  return {{"spinWeights", all}};
}

// The slot's rules on their own, with draw weights laid over the defaults.
class SlotDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Two random numbers in the name keep test processes running at once out of each other's rules
    // file.
    std::random_device rd;
    m_dir = std::filesystem::temp_directory_path() /
            ("qm-slot-draw-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(m_dir);
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }

  // How often each result came in `draws` draws under these weights.
  std::array<int, 11> Draw(const Json& rules, int draws) {
    // The temporary stream is destroyed at the end of this statement, so the file is flushed and
    // closed before the config is built from the directory.
    std::ofstream(m_dir / "game-rules.json") << rules.dump();
    const game::GameConfig config(m_dir.string());
    const SlotRules slot(config, tables);
    game::Rng rng(21);
    // The braces start the eleven counters at zero. A drawn id is used directly as the index, so
    // it must lie in 0 to 10.
    std::array<int, 11> seen{};
    for (int i = 0; i < draws; ++i)
      ++seen[static_cast<size_t>(slot.Draw(rng))];
    return seen;
  }

  game::GameTables tables{QM_TABLES_DIR};

 private:
  std::filesystem::path m_dir;
};

TEST_F(SlotDrawTest, ResultsComeInProportionToTheirWeightsAndAZeroWeightNever) {
  const std::array<int, 11> seen = Draw(OnlyWeights({{"Coin", 3}, {"Raid", 1}}), 8000);
  for (int id = 0; id < 11; ++id) {
    if (id != SlotRules::Coin && id != SlotRules::Raid) {
      EXPECT_EQ(seen[static_cast<size_t>(id)], 0) << SlotRules::kNames[id];
    }
  }
  // With weights 3 and 1 the shares are 3/4 and 1/4. At 8000 draws the standard deviation is about
  // 0.005, so 0.02 leaves roughly four of them.
  EXPECT_NEAR(seen[SlotRules::Coin] / 8000.0, 0.75, 0.02);
  EXPECT_NEAR(seen[SlotRules::Raid] / 8000.0, 0.25, 0.02);
}

TEST_F(SlotDrawTest, WeightsThatCanNeverWinDrawNothing) {
  // A zero and a negative weight leave nothing to choose from, so the 200 draws must give None,
  // although its own weight is 0 here too.
  const std::array<int, 11> seen = Draw(OnlyWeights({{"Coin", 0}, {"Attack", -4}}), 200);
  EXPECT_EQ(seen[SlotRules::None], 200);
}

TEST_F(SlotDrawTest, TheDefaultWeightsFollowTheRulesData) {
  const std::array<int, 11> seen = Draw(Json::object(), 20000);
  const Json defaults = game::GameConfig::Defaults();
  const Json& weights = defaults["spinWeights"];
  int64_t total = 0;
  for (const char* name : SlotRules::kNames)
    total += weights[name].get<int64_t>();
  for (int id = 0; id < 11; ++id) {
    const double expected =
        weights[SlotRules::kNames[id]].get<double>() / static_cast<double>(total);
    EXPECT_NEAR(seen[static_cast<size_t>(id)] / 20000.0, expected, 0.015) << SlotRules::kNames[id];
  }
}

// The whole route with every draw forced to one result or a pair of results.
class ForcedSpinTest : public GameApiFixture {
 protected:
  void SetUp() override {
    GameApiFixture::SetUp();
    Admin("reset", {{"seedDefaults", false}});
    NewPlayer();
  }
  Json Spin(int multiply) { return Ok("POST", "/spin", Json{{"multiplySpin", multiply}}.dump()); }
  ApiResponse AttackMadeUpTarget() {
    return Call("POST", "/attack", R"({"victimUid":"default","interactLandId":0})");
  }

  game::GameTables tables{QM_TABLES_DIR};
};

class CoinOnlyTest : public ForcedSpinTest {
 protected:
  Json Rules() const override { return OnlyWeights({{"Coin", 1}}); }
};

TEST_F(CoinOnlyTest, ThreeCoinsPayTheRowOfTheCityLevelTimesTheStake) {
  const int highest = tables.HighestCityLevel();
  struct Case {
    int cityLevel;  // the server's level: past the highest once every city is finished
    int multiply;
  };
  for (const Case c : {Case{1, 1}, Case{1, 4}, Case{5, 1}, Case{highest, 3}, Case{highest + 1, 1},
                       Case{highest + 1, 7}}) {
    SCOPED_TRACE("level " + std::to_string(c.cityLevel) + " x" + std::to_string(c.multiply));
    SetPlayer(
        "alice",
        {{"coins", 1000}, {"energy", 500}, {"cityLevel", c.cityLevel}, {"lands", Json::array()}});
    const Json reply = Spin(c.multiply);
    ASSERT_EQ(reply["spinResult"]["spinId"], SlotRules::Coin);
    const game::CityRow* row = tables.City(c.cityLevel);
    ASSERT_NE(row, nullptr) << "the table holds a row past the last city";
    // A row value of 100 at stake 4 would pay 400, while the energy falls by the stake itself,
    // from 500 to 496.
    const int64_t paid = row->coin[2] * c.multiply;
    EXPECT_EQ(reply["spinResult"]["CoinAmmount"], paid);
    EXPECT_EQ(reply["player"]["coinCount"], 1000 + paid);
    EXPECT_EQ(reply["player"]["energyCount"], 500 - c.multiply);
  }
}

class AttackOrNothingTest : public ForcedSpinTest {
 protected:
  Json Rules() const override { return OnlyWeights({{"Attack", 1}, {"None", 1}}); }
};

TEST_F(AttackOrNothingTest, AnAttackIsAcceptedOnceForTheLastSpinsAttackAndWithItsStake) {
  SetPlayer("alice", {{"energy", 500}, {"cityLevel", 2}, {"coins", 0}});
  EXPECT_EQ(AttackMadeUpTarget().status, 400) << "no spin owes an attack yet";
  int attacks = 0;
  int replaced = 0;
  bool owed = false;
  // Sixty spins at stake 2 use 120 of the 500 energy, so the loop can't run dry. Attacks won on
  // even turns are carried out and those on odd turns left open, which lets both the accepted and
  // the replaced path occur.
  for (int i = 0; i < 60; ++i) {
    const Json spin = Spin(2);
    const bool attack = spin["spinResult"]["spinId"] == SlotRules::Attack;
    EXPECT_EQ(spin["player"]["spinAction"], attack ? "Attack" : "");
    if (owed && !attack) {
      // The attack the previous spin owed is gone with this one.
      EXPECT_EQ(AttackMadeUpTarget().status, 400);
      ++replaced;
    } else if (attack && i % 2 == 0) {
      const ApiResponse hit = AttackMadeUpTarget();
      ASSERT_EQ(hit.status, 200) << hit.body;
      const Json battle = Json::parse(hit.body)["battle"];
      EXPECT_EQ(battle["multiplySpin"], 2);
      EXPECT_EQ(battle["earnCoinCount"], tables.City(2)->attackSuccess);
      EXPECT_EQ(AttackMadeUpTarget().status, 400) << "one attack per Attack result";
      EXPECT_EQ(Call("POST", "/raid").status, 400) << "an attack is no raid";
      ++attacks;
      owed = false;
      // Skips the assignment at the end of the loop, which would mark the attack just used as
      // still owed.
      continue;
    }
    owed = attack;
  }
  // Guards against a run of draws in which one of the two paths was never tested.
  EXPECT_GT(attacks, 0);
  EXPECT_GT(replaced, 0);
}

class RaidOnlyTest : public ForcedSpinTest {
 protected:
  Json Rules() const override { return OnlyWeights({{"Raid", 1}}); }
};

TEST_F(RaidOnlyTest, ARaidIsAcceptedOnceAfterARaidResultAndNoAttackWithIt) {
  SetPlayer("alice", {{"energy", 50}});
  const Json spin = Spin(3);
  ASSERT_EQ(spin["spinResult"]["spinId"], SlotRules::Raid);
  EXPECT_EQ(spin["player"]["spinAction"], "Raid");
  // The refused attack must leave the owed raid in place, since the raid after it is expected to
  // succeed.
  EXPECT_EQ(AttackMadeUpTarget().status, 400);
  const ApiResponse raid = Call("POST", "/raid");
  ASSERT_EQ(raid.status, 200) << raid.body;
  EXPECT_EQ(Json::parse(raid.body)["battle"]["multiplySpin"], 3);
  EXPECT_EQ(Call("POST", "/raid").status, 400) << "one raid per Raid result";
  EXPECT_EQ(Ok("GET", "/player")["spinAction"], "");
}

}  // namespace
}  // namespace devserver::test
