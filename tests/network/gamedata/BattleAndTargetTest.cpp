/*
 * Checks how battle reports turn into history rows, and how an attack list always ends in a target
 * that can be hit. SetUp provides the player's uid, the system parameters and the tables, because
 * the report filter and the made-up opponents depend on them. Reports reach the model through
 * AddPage or a network answer, while attack lists go through SendAttack, which collects each
 * callback in attackAnswers. Random opponents are tested by seeding the engine's random source
 * before the call.
 */
#include "src/framework/GameUtility.h"
#include "src/network/PlayerDataController.h"
#include "tests/network/gamedata/GameDataFixture.h"

namespace game::testing_gamedata {
namespace {

// A table with its three header rows and no data, for tables whose rows these tests do not need.
constexpr char kHeader[] = "Id,A\nint,int\nx,y\n";

// Builds two cities of five lands each. A building id is the city times 100 plus the land, so land
// 3 of city 2 is building 203, and the opponent tests can tell from the id whether a land got the
// building of its own city.
std::string CityBuilding() {
  std::string csv =
      "Id,CityId,BuildingId,AreaId,BuildCost,Level2Cost,Level3Cost,Level4Cost\n"
      "int,int,int,int,int,int,int,int\nid,city,building,area,c1,c2,c3,c4\n";
  int id = 1;
  for (int city = 1; city <= 2; ++city) {
    // The row id advances with each land and is not reset for the second city, so it runs from 1
    // to 10 and stays unique.
    for (int land = 0; land < 5; ++land, ++id)
      csv += std::to_string(id) + "," + std::to_string(city) + "," +
             std::to_string(city * 100 + land) + ",0,1,2,3,4\n";
  }
  return csv;
}

class BattleAndTargetTest : public GameDataFixture {
 protected:
  void SetUp() override {
    // Reports are listed only when their victimId is this uid.
    PlayerDataController::SetFirebaseUID("me");
    // Parameter 4 acts as the highest city level: with 2, a candidate in city 2 can be a target
    // and one in city 3 cannot.
    GameUtility::SetSystemParams({{4, 2}});
    LoadTables({"Id,IconName\nint,string\nportrait,sprite\n1,pop_a\n2,pop_b\n", CityBuilding(),
                std::string(kHeader), std::string(kHeader)});
  }
  // The default time is one day after the epoch, which a row holds as 86400 seconds. The two
  // amounts go to separate fields, because an attack row takes its coins from earnCoinCount and a
  // raid row from the total of stolenCoinCount.
  static std::string Report(const std::string& victim, const std::string& type, int64_t earn,
                            int64_t stolen, const std::string& time = "1970-01-02T00:00:00.000Z") {
    return R"({"attackerId":"a","victimId":")" + victim + R"(","interactType":")" + type +
           R"(","timeStamp":")" + time + R"(","earnCoinCount":)" + std::to_string(earn) +
           R"(,"stolenCoinCount":{"total":)" + std::to_string(stolen) +
           R"(},"attacker":{"name":"A","iconName":"pop3","facebookId":4}})";
  }
  void AddPage(const std::vector<std::string>& reports) {
    std::string json = R"({"records":[)";
    for (size_t i = 0; i < reports.size(); ++i)
      json += std::string(i ? "," : "") + reports[i];
    std::optional<BattlesSchema> page;
    // A fatal assertion leaves only this helper, so a page that cannot be parsed adds no records
    // and the test carries on with its own checks.
    ASSERT_TRUE(json::Reader::Read(json + "]}", page));
    model->AddRecords(page->records);
  }
  // Answers are kept in order of arrival, so a test can check how many callbacks came as well as
  // what each one carried.
  std::vector<std::pair<std::optional<GetAttackListSchema>, NetworkErrorMessage>> attackAnswers;
  void SendAttack() {
    model->SendAttack([this](std::optional<GetAttackListSchema> list, NetworkErrorMessage m) {
      attackAnswers.emplace_back(std::move(list), m);
    });
  }
};

TEST_F(BattleAndTargetTest, APageAddsThePlayersReportsAndAsksForTheNextPage) {
  model->InitBattleHistoryData();
  // Three of the six reports stay. The one on another victim, the raid that took nothing and the
  // type Visit are dropped.
  AddPage({Report("me", "Attack", 0, 0), Report("other", "Attack", 5, 0),
           Report("me", "Raid", 0, 0), Report("me", "Raid", 0, 70),
           Report("me", "Defended", 8, 0, "1970-01-02T00:00:00Z"), Report("me", "Visit", 1, 1)});
  const auto& records = *model->BattleHistoryRecords();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].Type, Enums::BattleRecordType::Attacked);
  EXPECT_EQ(records[0].StoleCoins, 0) << "an attack for nothing is listed";
  EXPECT_EQ(records[0].InteractTime, 86400);
  EXPECT_EQ(records[0].PlayerName, "A");
  EXPECT_EQ(records[0].FacebookId, 4);
  EXPECT_EQ(records[1].Type, Enums::BattleRecordType::Raided);
  EXPECT_EQ(records[1].StoleCoins, 70);
  EXPECT_EQ(records[2].Type, Enums::BattleRecordType::Defended);
  EXPECT_EQ(records[2].InteractTime, 0) << "a time stamp of another form";
  EXPECT_EQ(model->RequestedPage(), 1);
  AddPage({Report("other", "Attack", 5, 0)});
  EXPECT_EQ(model->RequestedPage(), 2) << "a page of others' reports still counts";
  EXPECT_FALSE(model->AllReportsReceived());
}

TEST_F(BattleAndTargetTest, AnEmptyOrMissingPageEndsTheHistory) {
  model->InitBattleHistoryData();
  model->AddRecords(std::vector<BattleSchema>{});
  EXPECT_TRUE(model->AllReportsReceived());
  // An empty page ends the history without being counted as a page.
  EXPECT_EQ(model->RequestedPage(), 0);
  auto old = model->BattleHistoryRecords();
  model->InitBattleHistoryData();
  EXPECT_NE(model->BattleHistoryRecords(), old);
  EXPECT_FALSE(model->AllReportsReceived());
  // The cast selects the pointer overload, which callers use to pass on a failed read as null. It
  // ends the history just as an empty page does.
  model->AddRecords(static_cast<const std::vector<BattleSchema>*>(nullptr));
  EXPECT_TRUE(model->AllReportsReceived());
}

TEST_F(BattleAndTargetTest, TheNextPageIsAskedByTheCounterAndAppended) {
  model->InitBattleHistoryData();
  AddPage({Report("me", "Attack", 1, 0)});
  network->RequestBattleReports(
      model->RequestedPage(),
      [this](std::optional<BattlesSchema> page, NetworkErrorMessage) {
        model->AddRecords(page ? &page->records : nullptr);
      },
      false);
  // One page has been added, so the counter stands at 1 and the next page starts at 1 * 10 = 10.
  EXPECT_EQ(Route(0), "/battle?offset=10&limit=10&after=0");
  Answer(0, 200, R"({"records":[)" + Report("me", "Attack", 2, 0) + "]}");
  ASSERT_EQ(model->BattleHistoryRecords()->size(), 2u);
  EXPECT_EQ(model->BattleHistoryRecords()->back().StoleCoins, 2);
  EXPECT_EQ(model->RequestedPage(), 2);
}

struct TargetCase {
  const char* name;
  const char* city;  // the first candidate's city
  bool keptAsTarget;
};

class AttackTargetTest : public BattleAndTargetTest,
                         public ::testing::WithParamInterface<TargetCase> {};

TEST_P(AttackTargetTest, AnUnattackableFirstCandidateIsReplaced) {
  SendAttack();
  ASSERT_EQ(Route(0), "/attacklist");
  // The second candidate has no city either, yet it must stay as it came: only the first place is
  // checked and replaced.
  Answer(0, 200,
         std::string(R"({"randomPlayer":[{"_id":"cand","city":)") + GetParam().city +
             R"(},{"_id":"second"}]})");
  ASSERT_EQ(attackAnswers.size(), 1u);
  const auto& list = attackAnswers[0].first;
  ASSERT_TRUE(list.has_value());
  ASSERT_EQ(list->randomPlayer.size(), 2u);
  // The id "default" marks an opponent made up by the model.
  EXPECT_EQ(list->randomPlayer[0]._id, GetParam().keptAsTarget ? "cand" : "default");
  EXPECT_EQ(list->randomPlayer[1]._id, "second");
  ASSERT_TRUE(model->CurrentTarget().has_value()) << "set before the callback";
  EXPECT_EQ(model->CurrentTarget()->_id, list->randomPlayer[0]._id);
}

// To be kept, a candidate needs a city level from 1 to the highest, here 2, and a completed land
// of at least level 1. Each case that expects false fails one or more of these conditions.
INSTANTIATE_TEST_SUITE_P(
    Candidates, AttackTargetTest,
    ::testing::Values(
        TargetCase{"OneCompletedLevelOneLand",
                   R"({"cityLevel":2,"land":[{"landId":0,"level":1,"completed":true}]})", true},
        TargetCase{"AboveHighestCity",
                   R"({"cityLevel":3,"land":[{"landId":0,"level":1,"completed":true}]})", false},
        TargetCase{"NoLands", R"({"cityLevel":1,"land":[]})", false},
        // No city below level 1 exists to be shown or hit.
        TargetCase{"CityLevelZero",
                   R"({"cityLevel":0,"land":[{"landId":0,"level":1,"completed":true}]})", false},
        TargetCase{"NegativeCityLevel",
                   R"({"cityLevel":-1,"land":[{"landId":0,"level":1,"completed":true}]})", false},
        TargetCase{"OnlyLevelZero", R"({"cityLevel":1,"land":[{"level":0,"completed":true}]})",
                   false},
        TargetCase{"NotCompleted", R"({"cityLevel":1,"land":[{"level":3,"completed":false}]})",
                   false},
        TargetCase{"NoCity", "null", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BattleAndTargetTest, AnEmptyAttackListGetsAMadeUpOpponent) {
  SendAttack();
  Answer(0, 200, R"({"randomPlayer":[]})");
  ASSERT_EQ(attackAnswers.at(0).first->randomPlayer.size(), 1u);
  EXPECT_EQ(model->CurrentTarget()->_id, "default");
}

TEST_F(BattleAndTargetTest, AFailedAttackListClearsTheTarget) {
  SendAttack();
  // The empty list gives the model a made-up target first, so that the failure afterwards has
  // something to clear.
  Answer(0, 200, R"({"randomPlayer":[]})");
  SendAttack();
  Fail(1);
  EXPECT_FALSE(model->CurrentTarget().has_value());
  ASSERT_EQ(attackAnswers.size(), 2u);
  EXPECT_EQ(attackAnswers[1].second, NetworkErrorMessage::RESULT_ERROR);
}

TEST_F(BattleAndTargetTest, MadeUpOpponentsAlwaysHaveACityToHit) {
  // One draw would show a single outcome, so many seeds are tried to vary the city, the number of
  // lands and the name.
  for (uint32_t seed = 0; seed < 200; ++seed) {
    runtime.GetEngine().GetRandom().Seed(seed);
    const PlayerSchema npc = GameDataModule::CreateNPCPlayerData();
    EXPECT_EQ(npc._id, "default");
    // "Guest" and six digits make 11 characters; the number starts at 100000, which keeps the
    // length fixed.
    ASSERT_EQ(npc.name.size(), 11u);
    EXPECT_EQ(npc.name.rfind("Guest", 0), 0u);
    EXPECT_GE(std::stoi(npc.name.substr(5)), 100000);
    EXPECT_TRUE(npc.iconName == "pop_a" || npc.iconName == "pop_b") << npc.iconName;
    ASSERT_TRUE(npc.city.has_value());
    const CitySchema& city = *npc.city;
    EXPECT_TRUE(city.cityLevel == 1 || city.cityLevel == 2);
    ASSERT_GE(city.land.size(), 1u);
    // The table has five lands for each city, but an opponent gets at most four, and land 0 comes
    // first.
    ASSERT_LE(city.land.size(), 4u);
    EXPECT_EQ(city.land[0].landId, 0);
    EXPECT_EQ(city.land[0].buildingId, city.cityLevel * 100);
    for (const LandSchema& land : city.land) {
      EXPECT_EQ(land.level, 4);
      EXPECT_TRUE(land.completed);
      EXPECT_EQ(land.buildingId, city.cityLevel * 100 + land.landId);
    }
    EXPECT_EQ(npc.coinCount, 0);
    EXPECT_EQ(npc.facebookId, 0);
  }
}

TEST_F(BattleAndTargetTest, AMadeUpOpponentIsTheSameForTheSameSeed) {
  runtime.GetEngine().GetRandom().Seed(7);
  const PlayerSchema first = GameDataModule::CreateNPCPlayerData();
  // Seeding again restarts the random sequence. Equal names and land counts then show that these
  // draws come from the engine's source and not from some other one.
  runtime.GetEngine().GetRandom().Seed(7);
  const PlayerSchema second = GameDataModule::CreateNPCPlayerData();
  EXPECT_EQ(first.name, second.name);
  EXPECT_EQ(first.city->land.size(), second.city->land.size());
}

TEST_F(BattleAndTargetTest, WithoutCitiesOrPortraitsTheOpponentStillHasItsFirstLand) {
  // Without parameter 4 the highest city is unknown and the level falls back to 1.
  GameUtility::SetSystemParams({});
  const PlayerSchema npc = GameDataModule::CreateNPCPlayerData();
  EXPECT_EQ(npc.city->cityLevel, 1);
  EXPECT_EQ(npc.city->land.size() >= 1u, true);
}

}  // namespace
}  // namespace game::testing_gamedata
