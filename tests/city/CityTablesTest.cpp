/*
 * Checks the rules that the city tables and the code reading them keep: how a text row becomes a
 * building, how a city index selects its houses, which table breaches are reported, and which
 * picture a house index gives. Small helpers write rows as comma-separated text, and TableOf
 * parses them into real tables, so the loader and the checks run on parsed data rather than on
 * hand-filled objects. Two numberings meet here: a city index counts from 0, while the rows' city
 * level counts from 1. Expected warnings are counted through a LogCapture opened just before the
 * call under test.
 */
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/LogCapture.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TestRuntime.h"
#include "src/city/BuildHouseDataLoader.h"
#include "src/city/CityControllerBase.h"
#include "src/city/CityTablesCheck.h"
#include "src/city/City_building.h"
#include "src/city/City_table.h"
#include "src/framework/DataTableModule.h"

namespace {

using game::BuildHouseData;
using game::City_building;
using game::City_table;
using Buildings = game::DataTableModule::DataTable<City_building>;
using Cities = game::DataTableModule::DataTable<City_table>;
using Lines = std::vector<std::string>;

// Five houses of a city level in land order, priced by level and land.
Lines CityHouses(int level, int firstId) {
  // Row ids run on from firstId, so calls for several levels need ranges that don't overlap:
  // CityHouses(1, 1) takes ids 1 to 5 and CityHouses(2, 6) takes 6 to 10.
  Lines rows;
  for (int land = 0; land < 5; ++land) {
    // Each step costs one more than the step before. Level 2, land 3 gives 2300, 2301, 2302 and
    // 2303, so a cost points back to its level, land and step.
    const int price = level * 1000 + land * 100;
    rows.push_back(std::to_string(firstId + land) + "," + std::to_string(level) + "," +
                   std::to_string(land + 1) + "," + (land == 4 ? "1" : "0") + "," +
                   std::to_string(price) + "," + std::to_string(price + 1) + "," +
                   std::to_string(price + 2) + "," + std::to_string(price + 3));
  }
  return rows;
}

// Keeps the parts in the order given, which matters because the loader returns houses in table
// order.
Lines Join(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& part : parts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Only the id differs in a way the tests use. The other columns are filler that lets the row
// parse, and leaving an id out of the list is how a case makes a city_table row absent.
Lines CityRows(std::initializer_list<int> ids) {
  Lines rows;
  for (int id : ids)
    rows.push_back(std::to_string(id) + ",City " + std::to_string(id) + ",1,2,3,4,5,6,7,8");
  return rows;
}

template <class Table>
std::unique_ptr<Table> TableOf(const Lines& lines) {
  auto table = std::make_unique<Table>();
  // A row that doesn't parse is reported with its text but doesn't stop the helper. GoogleTest's
  // fatal ASSERT macros need a function returning void, and this one returns the table.
  for (const std::string& line : lines)
    EXPECT_TRUE(table->AddDataRow(line)) << line;
  return table;
}

TEST(CityBuildingRows, NumbersAreDecimalIntegersOfTheirColumnsWidth) {
  struct Case {
    const char* text;
    bool kept;
  };
  // Spaces and tabs around a number, a sign, and an extra ninth column are accepted. A row fails
  // when the eighth column is absent or empty, when a number has a fraction, an exponent or
  // letters, or when it doesn't fit 32 bits: 3000000000 is above 2147483647.
  for (const Case& c :
       {Case{"7,2,3,0,100,200,300,400", true}, Case{" 7 , 2 ,\t3,0,100,200,300,400 ", true},
        Case{"7,2,3,0,100,200,300,400,a note", true}, Case{"7,2,3,0,-100,+200,300,400", true},
        Case{"7,2,3,0,100,200,300", false}, Case{"7,2,3,0,1.5,200,300,400", false},
        Case{"7,2,3,0,1e3,200,300,400", false}, Case{"7,2,3,0,100,200,300,", false},
        Case{"7,2,3,0,3000000000,200,300,400", false},
        Case{"7,2,three,0,100,200,300,400", false}}) {
    City_building row;
    EXPECT_EQ(row.ParseDataRow(c.text), c.kept) << c.text;
  }
  // A fresh row with a different value in nearly every column, so that a getter reading its
  // neighbour's column would show up.
  City_building row;
  ASSERT_TRUE(row.ParseDataRow("7,2,3,0,100,200,300,400"));
  EXPECT_EQ(row.Id(), 7);
  EXPECT_EQ(row.CityId(), 2);
  EXPECT_EQ(row.BuildingId(), 3);
  EXPECT_EQ(row.AreaId(), 0);
  EXPECT_EQ(row.BuildCost(), 100);
  EXPECT_EQ(row.Level4Cost(), 400);
}

// City level 2's rows stand in the order 6, 8, 7, 9, 10, so table order and id order differ.
// Sorting by id would put house type 2 third, where the tests expect type 3.
class BuildHouseDataLoaderTest : public ::testing::Test {
 protected:
  // City level 2's third house is the row 7,2,3,0,100,200,300,400.
  std::unique_ptr<Buildings> buildings = TableOf<Buildings>(
      Join({CityHouses(1, 1),
            {"6,2,1,0,10,20,30,40", "8,2,2,0,50,60,70,80", "7,2,3,0,100,200,300,400",
             "9,2,4,0,1,2,3,4", "10,2,5,3,5,6,7,8"}}));
};

TEST_F(BuildHouseDataLoaderTest, ACityIndexGivesItsLevelsHousesInTableOrder) {
  // Index "1" means city level 2, one more than the index.
  game::BuildHouseDataLoader loader("1");
  EXPECT_TRUE(loader.BuildHouseDataList.empty()) << "nothing is read before Load";
  loader.Load(buildings.get());
  ASSERT_EQ(loader.BuildHouseDataList.size(), 5u);
  EXPECT_EQ(loader.BuildHouseDataList[2], BuildHouseData(3, 0, {100, 200, 300, 400}));
  EXPECT_FALSE(loader.BuildHouseDataList[2].HasBuilt);
  EXPECT_EQ(loader.BuildHouseDataList[2].BuiltLandIndex, 0);
  EXPECT_EQ(loader.BuildHouseDataList[4], BuildHouseData(5, 3, {5, 6, 7, 8}));
  loader.Load(buildings.get());
  EXPECT_EQ(loader.BuildHouseDataList.size(), 5u) << "a second Load starts a fresh list";
}

// A valid index whose level has no rows, such as "2" for level 3, quietly gives an empty list. A
// warning is expected for text that isn't a whole number, and also for -1 and for 2147483647,
// whose level would be one past the 32-bit range.
TEST_F(BuildHouseDataLoaderTest, AnIndexWithoutACityGivesNoHousesAndOnlyANonNumberIsLogged) {
  struct Case {
    const char* cityIndex;
    size_t houses;
    bool logged;
  };
  for (const Case& c :
       {Case{"0", 5, false}, Case{" 1 ", 5, false}, Case{"2", 0, false}, Case{"-1", 0, true},
        Case{"1.0", 0, true}, Case{"", 0, true}, Case{"one", 0, true}, Case{"2147483647", 0, true},
        Case{"99999999999", 0, true}}) {
    SCOPED_TRACE(std::string("\"") + c.cityIndex + "\"");
    // Opened anew for each case, so the expected count of 0 or 1 covers this index alone.
    engine::LogCapture log;
    game::BuildHouseDataLoader loader(c.cityIndex);
    loader.Load(buildings.get());
    EXPECT_EQ(loader.BuildHouseDataList.size(), c.houses);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), c.logged ? 1u : 0u);
  }
  engine::LogCapture log;
  game::BuildHouseDataLoader loader("0");
  loader.Load(nullptr);
  EXPECT_TRUE(loader.BuildHouseDataList.empty());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no city_building table"));
}

TEST_F(BuildHouseDataLoaderTest, LoadReadsTheActiveTableModule) {
  engine::TestRuntime runtime;
  {
    game::DataTableModule tables;  // never loaded: no city_building table yet
    engine::LogCapture log;
    game::BuildHouseDataLoader loader("0");
    // Called without a table, Load has to find one itself. A module that holds none must end like
    // a null table does, with a warning and an empty list.
    loader.Load();
    EXPECT_TRUE(loader.BuildHouseDataList.empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no city_building table"));
  }
}

// The breaches are compared as a whole list, so their wording and their order both count.
struct TablesCase {
  const char* what;
  Lines buildings;
  Lines cities;
  std::vector<std::string> breaches;
};

TEST(CityTablesCheck, EachBreachOfWhatTheCitiesNeedIsLoggedOnce) {
  // Rows 6 and 7 have exchanged house types. Each land is judged by itself, so one swap gives two
  // breaches.
  const Lines swapped = {"6,2,2,0,1,2,3,4", "7,2,1,0,1,2,3,4", "8,2,3,0,1,2,3,4", "9,2,4,0,1,2,3,4",
                         "10,2,5,0,1,2,3,4"};
  Lines fourHouses = CityHouses(2, 6);
  fourHouses.pop_back();
  // A land is a house's position among the rows of its own city, not in the file: in the second
  // case row 4 is land 2 of city level 1, although a level 2 row stands before it. That case also
  // passes with city rows 1 and 2 only, so this check doesn't ask for a row after the last city.
  const std::vector<TablesCase> cases = {
      {"sound", Join({CityHouses(1, 1), CityHouses(2, 6)}), CityRows({1, 2, 3}), {}},
      {"houses of one city apart in the file keep their land order",
       {"1,1,1,0,1,2,3,4", "2,1,2,0,1,2,3,4", "3,2,1,0,1,2,3,4", "4,1,3,0,1,2,3,4",
        "5,1,4,0,1,2,3,4", "6,1,5,0,1,2,3,4"},
       CityRows({1, 2}),
       {"city level 2 has 1 houses, not 5"}},
      {"a city of four houses",
       Join({CityHouses(1, 1), fourHouses}),
       CityRows({1, 2, 3}),
       {"city level 2 has 4 houses, not 5"}},
      {"lands out of order",
       Join({CityHouses(1, 1), swapped}),
       CityRows({1, 2, 3}),
       {"city level 2 land 0 (row 6) holds house type 2, not 1",
        "city level 2 land 1 (row 7) holds house type 1, not 2"}},
      {"a city level missing",
       Join({CityHouses(1, 1), CityHouses(3, 11)}),
       CityRows({1, 2, 3, 4}),
       {"city level 2 has no houses"}},
      {"a city level below 1",
       Join({{"0,0,1,0,1,2,3,4"}, CityHouses(1, 1)}),
       CityRows({1, 2}),
       {"city_building row 0 has city level 0, below 1"}},
      {"a city without its payouts",
       Join({CityHouses(1, 1), CityHouses(2, 6)}),
       CityRows({1, 3}),
       {"city level 2 has no city_table row"}},
      {"no houses at all", {}, CityRows({1}), {"city_building has no houses: every city is empty"}},
  };
  for (const TablesCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto buildings = TableOf<Buildings>(c.buildings);
    auto cities = TableOf<Cities>(c.cities);
    engine::LogCapture log;
    EXPECT_EQ(game::CityTablesCheck::CheckTables(buildings.get(), cities.get()), c.breaches);
    // One warning per breach and no more. Together with the text search below, this ties the
    // returned list to the log.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), c.breaches.size());
    for (const std::string& breach : c.breaches)
      EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, breach)) << breach;
  }
  // Null tables must be reported as a single breach rather than dereferenced.
  engine::LogCapture log;
  EXPECT_EQ(game::CityTablesCheck::CheckTables(nullptr, nullptr).size(), 1u)
      << "tables never loaded";
}

// Houses for more cities than the server names are no breach, as the case of 2 cities against 3
// house levels shows. The city_table needs one row beyond the server's number, so 3 cities need
// row 4.
TEST(CityTablesCheck, TheServersNumberOfCitiesNeedsTheirHousesAndTheRowAfterTheLast) {
  struct Case {
    int32_t highestCityLevel;
    Lines cities;
    std::vector<std::string> breaches;
  };
  const Lines houses = Join({CityHouses(1, 1), CityHouses(2, 6), CityHouses(3, 11)});
  // The largest 32-bit number makes the row after the last 2147483648, which the message must show
  // in full. Adding one in 32 bits would overflow.
  const int32_t most = std::numeric_limits<int32_t>::max();
  for (const Case& c : std::vector<Case>{
           {3, CityRows({1, 2, 3, 4}), {}},
           {2, CityRows({1, 2, 3}), {}},
           {3,
            CityRows({1, 2, 3}),
            {"city_table has no row 4: once every city is finished a coin result pays nothing"}},
           {4,
            CityRows({1, 2, 3, 4, 5}),
            {"the server names 4 cities; city_building has houses up to city level 3"}},
           {0, CityRows({1}), {"the server names 0 cities"}},
           {most,
            CityRows({1, 2, 3, 4}),
            {"the server names 2147483647 cities; city_building has houses up to city level 3",
             "city_table has no row 2147483648: once every city is finished a coin result pays "
             "nothing"}},
       }) {
    SCOPED_TRACE(c.highestCityLevel);
    auto buildings = TableOf<Buildings>(houses);
    auto cities = TableOf<Cities>(c.cities);
    engine::LogCapture log;
    EXPECT_EQ(
        game::CityTablesCheck::CheckCityLevels(buildings.get(), cities.get(), c.highestCityLevel),
        c.breaches);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), c.breaches.size());
  }
}

// A breached table still answers every lookup, within what it holds.
TEST(CityTablesCheck, LookupsIntoBreachedTablesStayGuarded) {
  // Taking off the fifth house and adding row 11 keeps the count at five, so the odd house type is
  // what these lookups meet.
  Lines fourHouses = CityHouses(2, 6);
  fourHouses.pop_back();
  fourHouses.push_back("11,2,7,0,1,2,3,4");  // a house type no city has pictures for
  auto buildings = TableOf<Buildings>(Join({CityHouses(1, 1), fourHouses}));
  game::BuildHouseDataLoader loader("1");
  loader.Load(buildings.get());
  ASSERT_EQ(loader.BuildHouseDataList.size(), 5u);
  const int32_t houseType = loader.BuildHouseDataList[4].HouseType;
  EXPECT_EQ(houseType, 7);

  engine::TestRuntime runtime;
  engine::GameObject& object =
      runtime.GetEngine().Scenes().CreateScene("Game").CreateGameObject("City");
  auto& city = object.AddComponent<game::CityControllerBase>();
  city.CityID = "1";
  // Ten pictures cover house types 1 to 5, two each. Type 7 asks for indexes 12 and 13, both past
  // the end, and each lookup must give null and its own warning.
  for (int i = 0; i < 10; ++i)
    city._houseSprites.push_back(std::make_shared<render::Sprite>());
  engine::LogCapture log;
  EXPECT_EQ(city.GetHouseSprite(2 * houseType - 2), nullptr);
  EXPECT_EQ(city.GetHouseSprite(2 * houseType - 1), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u);
}

TEST(CityControllerBase, HousePicturesComeInPairsOfIntactAndDamagedPerHouseType) {
  engine::TestRuntime runtime;
  engine::GameObject& object =
      runtime.GetEngine().Scenes().CreateScene("Game").CreateGameObject("City");
  auto& city = object.AddComponent<game::CityControllerBase>();
  // Every sprite is a separate object, so comparing pointers below proves which slot was returned.
  for (int i = 0; i < 10; ++i)
    city._houseSprites.push_back(std::make_shared<render::Sprite>());
  // Indexes 0 and 9 are the two ends of the list, and -1 and 10 lie just outside them.
  struct Case {
    int index;
    int sprite;  // -1: none
  };
  // House type 3: intact at 4, damaged at 5.
  for (const Case& c : {Case{2 * 3 - 2, 4}, Case{2 * 3 - 1, 5}, Case{0, 0}, Case{9, 9},
                        Case{10, -1}, Case{-1, -1}}) {
    SCOPED_TRACE(c.index);
    engine::LogCapture log;
    const auto sprite = city.GetHouseSprite(c.index);
    if (c.sprite < 0) {
      EXPECT_EQ(sprite, nullptr);
      EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
    } else {
      EXPECT_EQ(sprite, city._houseSprites[static_cast<size_t>(c.sprite)]);
    }
  }
}

}  // namespace
