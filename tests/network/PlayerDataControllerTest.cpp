/*
 * Tests how the static player profile in `PDC` reads and writes its stored settings, keeps its
 * in-memory balances in range, and takes over server records. The store tests put a real database
 * file under `PDC` and reopen it, so a value counts as saved only if it survives the reopening.
 * The import tests build a small city table and three managers whose observers append text to
 * `notices`, then feed `PlayerSchema` records through the import methods and compare fields and
 * notices. Because the profile is static, both fixtures reset it before and after a test, and the
 * store handed to it must stay alive while it is in use.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets/AssetCatalogue.h"
#include "platform/assets/BuiltinResources.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TestRuntime.h"
#include "platform/storage/KeyValueStore.h"
#include "src/city/City_building.h"
#include "src/framework/DataTableModule.h"
#include "src/framework/GameUtility.h"
#include "src/framework/ResourceManager.h"
#include "src/network/CoinManager.h"
#include "src/network/EnergyManager.h"
#include "src/network/PlayerDataController.h"
#include "src/network/ShieldManager.h"

namespace game {
namespace {

using PDC = PlayerDataController;

// Builds a path from the process id, the suite, the test and `leaf`, so test processes running
// side by side don't share a folder. It reads the current test's info, which is null outside a
// running test, so call it only from a fixture or a test body.
std::filesystem::path TempPath(const std::string& leaf) {
  const auto* test = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = "qm-profile-" + std::to_string(::getpid()) + "-" + test->test_suite_name() +
                     "-" + test->name() + "-" + leaf;
  // A parameterised test's name holds a "/": keep it one folder, which the test removes whole.
  std::replace(name.begin(), name.end(), '/', '_');
  return std::filesystem::temp_directory_path() / name;
}

// --- Stored settings -----------------------------------------------------------------------

class ProfileStoreTest : public testing::Test {
 protected:
  // Static profile state outlives a fixture, so it is reset first, and a folder left by an earlier
  // run is removed before the store is created. The clock and the app version are set before the
  // tests read anything because two defaults come from them: the account creation time and the
  // minimum version.
  ProfileStoreTest() {
    PDC::ResetForTests();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    runtime.GetClock().SetUtcNowMs(kNowMs);
    runtime.GetDevice().appVersion = "1.10.2";
    Open();
  }
  // The profile is reset while the store still exists, and the store is closed before its folder
  // is deleted.
  ~ProfileStoreTest() override {
    PDC::ResetForTests();
    store.reset();
    std::filesystem::remove_all(dir);
  }

  // Closes the store and opens its file again, as a restart of the app would.
  void Open() {
    // The profile is detached first, since it would otherwise hold a pointer to a destroyed store.
    // The explicit `reset` matters too: the assignment below evaluates its right side first, so
    // without it the file would be opened a second time while the old store still had it open.
    PDC::UseStore(nullptr);
    store.reset();
    store = std::make_unique<storage::KeyValueStore>(storage::KeyValueStore::Open(dir / "kv.db"));
    PDC::UseStore(store.get());
  }

  // The 123 ms tail shows that the default creation time keeps its milliseconds rather than being
  // cut to whole seconds.
  static constexpr int64_t kNowMs = 1767225600123;
  engine::TestRuntime runtime;
  std::filesystem::path dir = TempPath("store");
  // Owned by the fixture; the profile receives only the raw pointer, so each replacement has to go
  // through `Open`.
  std::unique_ptr<storage::KeyValueStore> store;
};

// The order of the two halves matters. The getters in the first half return a default without
// writing it, while the four in the second half also store theirs, so the key check has to sit
// between them.
TEST_F(ProfileStoreTest, AFreshInstallationReadsDefaultsAndStoresOnlyTheConfigCopies) {
  EXPECT_EQ(PDC::Name(), "");
  EXPECT_EQ(PDC::SavedProfile(), "");
  EXPECT_EQ(PDC::TutorialProgress(), 0);
  EXPECT_EQ(PDC::IsFirstEnter(), "True");
  EXPECT_EQ(PDC::AccountCreateTime(), kNowMs);
  EXPECT_EQ(PDC::LastSeenReportTime(), 0);
  EXPECT_EQ(PDC::StartKitPurchaseCount(), 0);
  EXPECT_EQ(PDC::GetLandHouseType("0", "3"), 0);
  for (const char* key : {"Player_Name", "Saved_Profile", "Tutorial", "FirstEnter", "CreateTime",
                          "LastSeenReportTime", "StarterKitCount", "Minimum_Version",
                          "Login_Menu_Type", "Tutorial_Type", "Enable_Local_Notification"}) {
    EXPECT_FALSE(store->HasKey(key)) << key << ": the plain reads store nothing";
  }

  // With nothing stored, the minimum version falls back to the device's app version from the
  // fixture, and the two group types fall back to "A". The store is then read directly to prove
  // that each fallback was written.
  EXPECT_EQ(PDC::MinimumVersion(), "1.10.2");
  EXPECT_EQ(PDC::LoginMenuType(), "A");
  EXPECT_EQ(PDC::TutorialType(), "A");
  EXPECT_TRUE(PDC::EnableLocalNotification());
  EXPECT_EQ(store->GetString("Minimum_Version"), "1.10.2");
  EXPECT_EQ(store->GetString("Login_Menu_Type"), "A");
  EXPECT_EQ(store->GetString("Tutorial_Type"), "A");
  EXPECT_EQ(store->GetString("Enable_Local_Notification"), "True");
}

// Each value differs from the default a fresh installation reads, such as 3 against 0 for the
// tutorial, so a setting lost in the restart can't pass by falling back.
TEST_F(ProfileStoreTest, EveryKeySurvivesARestartOfTheStore) {
  PDC::SetName("Mia");
  PDC::SetSavedProfile("fb");
  PDC::SetTutorialProgress(3);
  PDC::SetIsFirstEnter("False");
  PDC::SetAccountCreateTime(1700000000999);
  PDC::SetLastSeenReportTime(1767225600);
  PDC::SetStartKitPurchaseCount(2);
  PDC::SetMinimumVersion("2.3.4");
  PDC::SetLoginMenuType("B");
  PDC::SetTutorialType("B");
  PDC::SetEnableLocalNotification(false);
  PDC::SetLandHouseType("2", "4", 5);
  // `SaveData` is called with an integer, a text and a float, and each must come back after the
  // reopening. The float is read from the store directly with `GetFloat`.
  PDC::SaveData(7, "SEEN_ACITIVITY_12");
  PDC::SaveData("x", "FriendNote");
  PDC::SaveData(1.5f, "SomeFloat");
  Open();

  EXPECT_EQ(PDC::Name(), "Mia");
  EXPECT_EQ(PDC::SavedProfile(), "fb");
  EXPECT_EQ(PDC::TutorialProgress(), 3);
  EXPECT_EQ(PDC::IsFirstEnter(), "False");
  EXPECT_EQ(PDC::AccountCreateTime(), 1700000000999);
  EXPECT_EQ(PDC::LastSeenReportTime(), 1767225600);
  EXPECT_EQ(PDC::StartKitPurchaseCount(), 2);
  EXPECT_EQ(PDC::MinimumVersion(), "2.3.4");
  EXPECT_EQ(PDC::LoginMenuType(), "B");
  EXPECT_EQ(PDC::TutorialType(), "B");
  EXPECT_FALSE(PDC::EnableLocalNotification());
  EXPECT_EQ(PDC::GetLandHouseType("2", "4"), 5);
  EXPECT_EQ(store->GetInt("2_Land4_HouseType"), 5) << "the key is city + _Land + land + _HouseType";
  EXPECT_EQ(PDC::GetData("SEEN_ACITIVITY_12"), 7);
  EXPECT_TRUE(PDC::CheckDataExist("FriendNote"));
  EXPECT_EQ(store->GetFloat("SomeFloat"), 1.5f);

  // Reopening after the reset proves that the two cleared values are gone from the file and not
  // just from memory.
  PDC::ResetSavedDataOnReLogin();
  Open();
  EXPECT_EQ(PDC::LastSeenReportTime(), 0);
  EXPECT_EQ(PDC::StartKitPurchaseCount(), 0);
  EXPECT_EQ(PDC::Name(), "Mia") << "a new sign-in keeps the rest";
}

// Each case writes a raw text past the setters, then reads it through the getter. A creation time
// that is empty or not wholly a number reads as the current time, so "12ab" does not become 12,
// and a report time of "soon" reads as 0. The notification flag ignores case. An empty login group
// reads as "A".
TEST_F(ProfileStoreTest, StoredTextsAreCheckedBeforeUse) {
  struct Case {
    const char* key;
    const char* stored;
    std::function<void()> check;
  };
  const std::vector<Case> cases = {
      {"Login_Menu_Type", "", [] { EXPECT_EQ(PDC::LoginMenuType(), "A"); }},
      {"Enable_Local_Notification", "FALSE", [] { EXPECT_FALSE(PDC::EnableLocalNotification()); }},
      {"Enable_Local_Notification", "tRuE", [] { EXPECT_TRUE(PDC::EnableLocalNotification()); }},
      {"CreateTime", "", [] { EXPECT_EQ(PDC::AccountCreateTime(), kNowMs); }},
      {"CreateTime", "12ab", [] { EXPECT_EQ(PDC::AccountCreateTime(), kNowMs); }},
      {"LastSeenReportTime", "soon", [] { EXPECT_EQ(PDC::LastSeenReportTime(), 0); }},
  };
  // The cases share one store and overwrite each other's keys, so each check has to run right
  // after its own write. The trace names the key and text in a failure message.
  for (const Case& c : cases) {
    store->SetString(c.key, c.stored);
    SCOPED_TRACE(std::string(c.key) + "=" + c.stored);
    c.check();
  }
  PDC::SetLoginMenuType("");
  EXPECT_EQ(store->GetString("Login_Menu_Type"), "A") << "an empty group is stored as A";
}

// --- In-memory bounds ----------------------------------------------------------------------

TEST(ProfileBoundsTest, BalancesKeepTheirBounds) {
  // No store is attached here; the reset clears whatever an earlier test left in the static
  // profile.
  PDC::ResetForTests();
  struct Case {
    std::function<void()> assign;
    std::function<int64_t()> read;
    int64_t expected;
  };
  // Coins stop at 0 below and can exceed 32 bits, as 5000000000 shows. Shields are held between 0
  // and 3, so 7 becomes 3 and -1 becomes 0. Energy has the floor of 0 but may reach 120, and the
  // level never drops below 1.
  const std::vector<Case> cases = {
      {[] { PDC::SetCoinCount(-5); }, [] { return PDC::CoinCount(); }, 0},
      {[] { PDC::SetCoinCount(5000000000); }, [] { return PDC::CoinCount(); }, 5000000000},
      {[] { PDC::SetShieldCount(7); }, [] { return PDC::ShieldCount(); }, 3},
      {[] { PDC::SetShieldCount(-1); }, [] { return PDC::ShieldCount(); }, 0},
      {[] { PDC::SetEnergyCount(120); }, [] { return PDC::EnergyCount(); }, 120},
      {[] { PDC::SetEnergyCount(-3); }, [] { return PDC::EnergyCount(); }, 0},
      {[] { PDC::SetNowLevel(0); }, [] { return PDC::NowLevel(); }, 1},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    cases[i].assign();
    EXPECT_EQ(cases[i].read(), cases[i].expected) << "case " << i;
  }
  EXPECT_FALSE(PDC::LastEnergyTime()) << "unset until a record or the slot page sets it";
  // This compares the pointers, not the contents, since two empty lists would be equal. While no
  // list has been imported, a caller's edit lands in a temporary list and is lost, as the next
  // lines show for lands and house prices.
  EXPECT_NE(PDC::LandDatas(), PDC::LandDatas()) << "each absent read gets its own list";
  PDC::LandDatas()->emplace_back(0, false, 1, 0);
  EXPECT_TRUE(PDC::LandDatas()->empty()) << "an absent list is not kept";
  PDC::HousePriceList()->emplace(1, 100);
  EXPECT_TRUE(PDC::HousePriceList()->empty());
}

// Rounding goes down, not towards zero: -1 becomes -1000, where plain integer division followed by
// multiplication would give 0.
TEST(ProfileBoundsTest, EnergyTimeDropsTheSubSecondPart) {
  EXPECT_EQ(PDC::WholeSecondsMs(1767225600999), 1767225600000);
  EXPECT_EQ(PDC::WholeSecondsMs(1767225600000), 1767225600000);
  EXPECT_EQ(PDC::WholeSecondsMs(-1), -1000);
}

// --- Imports -------------------------------------------------------------------------------

// City 1 has six houses, city 2 five; the server's highest city is 2.
constexpr const char* kCityBuilding =
    "Id,CityId,BuildingId,AreaId,BuildCost,Level2Cost,Level3Cost,Level4Cost\n"
    "int,int,int,int,int,int,int,int\nrow,city,house,area,c1,c2,c3,c4\n"
    "1,1,1,0,10,20,30,40\n2,1,2,0,10,20,30,40\n3,1,3,0,10,20,30,40\n"
    "4,1,4,0,10,20,30,40\n5,1,5,0,10,20,30,40\n6,1,6,0,10,20,30,40\n"
    "7,2,11,0,10,20,30,40\n8,2,12,0,10,20,30,40\n9,2,13,0,10,20,30,40\n"
    "10,2,14,0,10,20,30,40\n11,2,15,0,10,20,30,40\n";

// Sets up what an import needs: an in-memory store, the loaded city table, the highest city level
// and the three managers. Tests call an import on the profile and then read the profile and
// `notices`.
class ProfileImportTest : public testing::Test {
 protected:
  ProfileImportTest() {
    PDC::ResetForTests();
    PDC::UseStore(&store);
    // The entry with key 4 holds the highest city level, 2, which decides when an imported city
    // counts as beyond the last one.
    GameUtility::SetSystemParams({{4, 2}});
    LoadCityTable();
    auto& managers = scene.CreateGameObject("Managers");
    coins = &managers.AddComponent<CoinManager>();
    energy = &managers.AddComponent<EnergyManager>();
    shields = &managers.AddComponent<ShieldManager>();
    // Coin and energy observers get the old and the new value, while the shield observer gets only
    // the new one. That is why shield notices read "shields 3" with no arrow.
    coins->Observe([this](int64_t o, int64_t n) { Notice("coins", o, n); });
    energy->Observe([this](int32_t o, int32_t n) { Notice("energy", o, n); });
    shields->Observe([this](int32_t n) { notices.push_back("shields " + std::to_string(n)); });
  }
  // The system parameters are shared by the whole process like the profile, so they are emptied
  // here to keep them out of the next test.
  ~ProfileImportTest() override {
    PDC::ResetForTests();
    GameUtility::SetSystemParams({});
    std::filesystem::remove_all(root);
  }

  // Loads the city table through the real asset path: write the files, initialise the catalogue,
  // create the resource manager, then load. Both waits run the test runtime until the work is
  // done. `ASSERT_EQ` needs a function returning void, so it can't stand in the constructor
  // itself; when it fails, it leaves only this method.
  void LoadCityTable() {
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    // Each stream is a temporary that closes at the end of its statement, so the files are fully
    // written before the catalogue reads them.
    std::ofstream(root / "city_building.csv", std::ios::binary) << kCityBuilding;
    std::ofstream(root / "catalogue.json")
        << R"({"entries": {"city_building": {"type": "table", "file": "city_building.csv"}}})";
    assets::AssetCatalogue::Options options;
    options.contentRoot = root.string();
    catalogue = std::make_shared<assets::AssetCatalogue>(options);
    auto init = catalogue->InitializeAsync();
    runtime.RunUntil([&] { return init->IsDone(); });
    resources = std::make_unique<ResourceManager>(builtin, catalogue);
    tables.LoadDataTable<City_building>("city_building");
    runtime.RunUntil([&] { return tables.CurrentLoadProgress() >= 1.0f; });
    // Six rows for city 1 and five for city 2 make 11; the three heading lines are not counted.
    ASSERT_EQ(tables.GetDataTable<City_building>()->Count(), 11);
  }

  // Formats a change such as "coins 5000000000->700". The 64-bit parameters take coins as they are
  // and widen the 32-bit energy counts.
  void Notice(const char* what, int64_t oldValue, int64_t newValue) {
    notices.push_back(std::string(what) + " " + std::to_string(oldValue) + "->" +
                      std::to_string(newValue));
  }

  // Supplies a server record whose values probe the limits: coins and the Facebook id need more
  // than 32 bits, and the energy time ends in 999 ms so that dropping the sub-second part shows.
  static PlayerSchema Record(int32_t cityLevel, std::vector<LandSchema> lands) {
    PlayerSchema p;
    p._id = "uid-1";
    p.name = "Mia";
    p.iconName = "pop4";
    p.coinCount = 5000000000;
    p.energyCount = 40;
    p.energyTime = 1767225600999;
    p.shieldCount = 2;
    p.starCount = 9;
    p.facebookId = 12345678901;
    p.city = CitySchema{cityLevel, std::move(lands)};
    return p;
  }

  // Returns a copy, so a test can index or compare the lands without touching the profile's own
  // list.
  static std::vector<LandData> Lands() { return *PDC::LandDatas(); }

  engine::TestRuntime runtime;
  // Initialised from `runtime`, which therefore has to be declared above it.
  engine::Scene& scene = runtime.GetEngine().Scenes().CreateScene("Game");
  storage::KeyValueStore store = storage::KeyValueStore::InMemory();
  std::filesystem::path root = TempPath("tables");
  assets::BuiltinResources builtin;
  std::shared_ptr<assets::AssetCatalogue> catalogue;
  // Declared after `builtin` and `catalogue`, so it is destroyed before the two objects it was
  // built from.
  std::unique_ptr<ResourceManager> resources;
  DataTableModule tables;
  // These point at components added to a scene object; the fixture doesn't own them.
  CoinManager* coins = nullptr;
  EnergyManager* energy = nullptr;
  ShieldManager* shields = nullptr;
  std::vector<std::string> notices;
};

// The server's lands arrive unordered, with index 3 sent twice and two indexes outside the city's
// range of 0 to 5. Index 3 keeps its first entry, level 2, and ignores the later level 9. Lands
// the server didn't send appear empty, with the building id taken from the table row.
TEST_F(ProfileImportTest, SignInTakesTheWholeRecordAndFillsEveryLandOfTheCity) {
  PDC::SetLoginRetrievePlayerData(Record(
      1, {{3, 4, 2, false}, {0, 1, 4, true}, {3, 9, 9, true}, {-1, 7, 1, true}, {6, 7, 1, true}}));
  EXPECT_EQ(PDC::Name(), "Mia");
  // The saved profile comes from the record's `iconName`.
  EXPECT_EQ(PDC::SavedProfile(), "pop4");
  EXPECT_EQ(PDC::CoinCount(), 5000000000);
  EXPECT_EQ(PDC::EnergyCount(), 40);
  EXPECT_EQ(PDC::ShieldCount(), 2);
  EXPECT_EQ(PDC::StarCount(), 9);
  EXPECT_EQ(PDC::LastEnergyTime(), 1767225600000);
  EXPECT_EQ(PDC::FirebaseUID(), "uid-1");
  // The numeric Facebook id is held as decimal text.
  EXPECT_EQ(PDC::FBID(), "12345678901");
  EXPECT_TRUE(PDC::HasLogined());
  EXPECT_EQ(PDC::NowLevel(), 1);
  EXPECT_FALSE(PDC::IsFinishAllCity());
  // One entry per house row; the first server land of each index wins; -1 and 6 are dropped.
  EXPECT_EQ(Lands(), (std::vector<LandData>{{0, true, 1, 4},
                                            {1, false, 2, 0},
                                            {2, false, 3, 0},
                                            {3, false, 4, 2},
                                            {4, false, 5, 0},
                                            {5, false, 6, 0}}));
  EXPECT_TRUE(notices.empty()) << "the sign-in import raises no notice";
}

// House levels run 0 to 4 and index the city's price and picture lists: a level outside them
// reads as the row's empty land, and a level 4 house is a finished one.
TEST_F(ProfileImportTest, ServerLandsWithALevelOutsideTheHouseLevelsReadAsEmpty) {
  // Completion follows from the level and not from the server's flag: land 2 arrives at level 4
  // with false and reads as completed, while land 0 arrives at level 9 with true and reads as not
  // completed, at level 0.
  PDC::SetLoginRetrievePlayerData(
      Record(1, {{0, 1, 9, true}, {1, 2, -1, false}, {2, 3, 4, false}, {3, 4, 3, false}}));
  EXPECT_EQ(Lands(), (std::vector<LandData>{{0, false, 1, 0},
                                            {1, false, 2, 0},
                                            {2, true, 3, 4},
                                            {3, false, 4, 3},
                                            {4, false, 5, 0},
                                            {5, false, 6, 0}}));
}

// City 3 is above the highest level of 2, so the level is held at 2 and the lands come from city
// 2's five rows, the last of which has building 15.
TEST_F(ProfileImportTest, ACityAboveTheHighestFinishesAllCitiesWithTheLastCitysLands) {
  PDC::SetLoginRetrievePlayerData(Record(3, {}));
  EXPECT_EQ(PDC::NowLevel(), 2);
  EXPECT_TRUE(PDC::IsFinishAllCity());
  ASSERT_EQ(Lands().size(), 5u);
  EXPECT_EQ(Lands()[4], LandData(4, false, 15, 0));

  // A later record with a lower city moves the level back to 1 but leaves the finished flag set.
  PDC::SetBuildRetrieveData(Record(1, {}));
  EXPECT_EQ(PDC::NowLevel(), 1);
  EXPECT_TRUE(PDC::IsFinishAllCity()) << "never set back during the run";
}

TEST_F(ProfileImportTest, AnUnknownHighestLevelDoesNotFinishEveryCity) {
  // Without the parameter the limit is unknown. Reading it as 0 would make city 2 look like one
  // beyond the end, so the level must stay as sent and the flag stay false.
  GameUtility::SetSystemParams({});
  PDC::SetLoginRetrievePlayerData(Record(2, {}));
  EXPECT_EQ(PDC::NowLevel(), 2);
  EXPECT_FALSE(PDC::IsFinishAllCity());
}

// An absent city means no news about it: level 2 and the level 3 house on land 1 stay, while the
// shield count in the same record is still taken.
TEST_F(ProfileImportTest, ARecordWithoutItsCityKeepsTheLands) {
  PDC::SetLoginRetrievePlayerData(Record(2, {{1, 12, 3, false}}));
  PlayerSchema cityless = Record(1, {});
  cityless.city.reset();
  cityless.shieldCount = 1;
  PDC::SetBuildRetrieveData(cityless);
  EXPECT_EQ(PDC::ShieldCount(), 1);
  EXPECT_EQ(PDC::NowLevel(), 2);
  EXPECT_EQ(Lands().at(1), LandData(1, false, 12, 3));
}

// What each later import changes and which notices it raises, from one signed-in state.
struct ImportCase {
  const char* name;
  // Adjusts the incoming record before the import, for the cases that need another player's id or
  // unchanged balances.
  std::function<void(PlayerSchema&)> edit;
  std::function<void(const PlayerSchema&)> import;
  std::vector<std::string> notices;
  int64_t coins;
  int32_t energy;
  int32_t shields;
  int32_t stars;
  std::string name_after;
  // Land 0 is at level 1 after sign-in and at level 2 in the incoming record, so this tells
  // whether the import took the lands.
  int32_t land0Level;
};

class ImportTable : public ProfileImportTest, public testing::WithParamInterface<ImportCase> {};

// The incoming record differs from the signed-in state in each field checked below, so every
// expected number shows whether a field was taken or kept. Sign-in raises no notice, so `notices`
// holds only what the tested import raised.
TEST_P(ImportTable, ChangesItsFieldsAndRaisesItsNotices) {
  const ImportCase& c = GetParam();
  PDC::SetLoginRetrievePlayerData(Record(1, {{0, 1, 1, false}}));
  PlayerSchema next = Record(1, {{0, 1, 2, false}});
  next.name = "Other";
  next.coinCount = 700;
  next.energyCount = 12;
  next.shieldCount = 3;
  next.starCount = 10;
  c.edit(next);
  c.import(next);
  EXPECT_EQ(notices, c.notices);
  EXPECT_EQ(PDC::CoinCount(), c.coins);
  EXPECT_EQ(PDC::EnergyCount(), c.energy);
  EXPECT_EQ(PDC::ShieldCount(), c.shields);
  EXPECT_EQ(PDC::StarCount(), c.stars);
  EXPECT_EQ(PDC::Name(), c.name_after);
  EXPECT_EQ(Lands().at(0).NowLevel, c.land0Level);
}

// A push for another id changes nothing. A push for this player raises its notices after the
// values are stored, hence "700->700", whereas purchases and spins report the real old value. A
// build takes shields, stars and lands silently and leaves coins and energy. A purchase takes just
// coins and energy. A spin takes coins, energy and shields but not stars or lands. None of them
// changes the name.
INSTANTIATE_TEST_SUITE_P(
    Imports, ImportTable,
    testing::Values(ImportCase{"PushForAnotherPlayer",
                               [](PlayerSchema& p) { p._id = "someone-else"; },
                               &PDC::SetNotificationReceivedData,
                               {},
                               5000000000,
                               40,
                               2,
                               9,
                               "Mia",
                               1},
                    ImportCase{"PushForThisPlayer",
                               [](PlayerSchema&) {},
                               &PDC::SetNotificationReceivedData,
                               {"coins 700->700", "energy 12->12", "shields 3"},
                               700,
                               12,
                               3,
                               10,
                               "Mia",
                               2},
                    ImportCase{"Build",
                               [](PlayerSchema&) {},
                               &PDC::SetBuildRetrieveData,
                               {},
                               5000000000,
                               40,
                               3,
                               10,
                               "Mia",
                               2},
                    ImportCase{"Purchase",
                               [](PlayerSchema&) {},
                               &PDC::SetIAPRetrieveData,
                               {"coins 5000000000->700", "energy 40->12"},
                               700,
                               12,
                               2,
                               9,
                               "Mia",
                               1},
                    ImportCase{"SpinWithOnlyOneShieldLess",
                               [](PlayerSchema& p) {
                                 // Coins and energy are set back to their signed-in values, so
                                 // only the shields change, from 2 to 1. The single expected
                                 // notice shows that a spin stays silent about balances that
                                 // didn't move.
                                 p.coinCount = 5000000000;
                                 p.energyCount = 40;
                                 p.shieldCount = 1;
                               },
                               &PDC::SetSpinRetrieveData,
                               {"shields 1"},
                               5000000000,
                               40,
                               1,
                               9,
                               "Mia",
                               1},
                    ImportCase{"SpinWithEverythingChanged",
                               [](PlayerSchema&) {},
                               &PDC::SetSpinRetrieveData,
                               {"coins 5000000000->700", "energy 40->12", "shields 3"},
                               700,
                               12,
                               3,
                               9,
                               "Mia",
                               1}),
    [](const auto& info) { return std::string(info.param.name); });

// Keys count cities and lands from 0, so "1" is the table's city 2 and land "5" is a sixth row.
// Clearing follows the table's rows, which is why entries without a row keep their 4.
TEST_F(ProfileImportTest, ClearingHouseTypesForgetsEveryLandOfEveryCityAndNothingElse) {
  for (const char* city : {"0", "1"})
    for (const char* land : {"0", "3", "5"})
      PDC::SetLandHouseType(city, land, 4);
  PDC::SetLandHouseType("2", "0", 4);  // no such city in the table
  PDC::SetName("Kept");
  PDC::ClearLandHouseTypes();
  EXPECT_EQ(PDC::GetLandHouseType("0", "0"), 0);
  EXPECT_EQ(PDC::GetLandHouseType("0", "3"), 0);
  EXPECT_EQ(PDC::GetLandHouseType("0", "5"), 0) << "city 1 has six rows";
  EXPECT_EQ(PDC::GetLandHouseType("1", "3"), 0);
  EXPECT_EQ(PDC::GetLandHouseType("1", "5"), 4) << "city 2 has five lands";
  EXPECT_EQ(PDC::GetLandHouseType("2", "0"), 4);
  EXPECT_EQ(PDC::Name(), "Kept");
}

// Run without a sign-in first, so the time can only have come from the spin record; its 999 ms are
// dropped.
TEST_F(ProfileImportTest, ASpinTakesTheEnergyTimeAsWholeSeconds) {
  PlayerSchema spun = Record(1, {});
  spun.energyTime = 1767225601999;
  PDC::SetSpinRetrieveData(spun);
  EXPECT_EQ(PDC::LastEnergyTime(), 1767225601000);
}

}  // namespace
}  // namespace game
