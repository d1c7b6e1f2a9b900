#include <gtest/gtest.h>
#include <functional>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Sha256.h"
#include "platform/engine/LogCapture.h"
#include "src/city/CityButton.h"
#include "src/city/MapInteractHandler.h"
#include "src/city/MapTabPage.h"
#include "src/framework/EventModule.h"
#include "src/framework/ui/PageTemplates.h"
#include "src/slot/SideBars.h"
#include "src/tutorial/TutorialManager.h"
#include "tests/city/OwnCityFixture.h"
#include "tests/platform/assets/FakeRemote.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kCatalogueUrl = "https://content.test/catalogue";
constexpr const char* kFiles = "https://content.test/files/";

// A city view as small as the map needs: the controller and its back-to-map button.
constexpr const char* kCityView = R"({"anchors": "stretch",
  "components": {"MyCityController": {"GoMapButton": "GoMap"}},
  "children": [{"name": "GoMap", "position": [-140, 150], "size": [60, 40],
                "components": {"Image": {}, "Button": {}}}]})";

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ShippedButton(int i) {
  return ReadFile(fs::path(QM_CONTENT_DIR) / "templates/Catalogue" /
                  (std::to_string(i) + "_CityButton.json"));
}

using testing_assets::FakeRemote;

// The world map over the own city's fixture: city 1 placed in the scene (or none), a
// catalogue of the test's own with the shipped city buttons, and entries that come from a
// remote source the test controls.
class MapCityTest : public owncity::OwnCityFixture {
 protected:
  MapCityTest() {
    folder = fs::temp_directory_path() /
             ("mapcity_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  ~MapCityTest() override {
    assets::AssetCatalogue::SetCurrent(nullptr);
    fs::remove_all(folder);
  }

  // Shipped entries by address (their file next to the index) and remote ones, adopted.
  void UseCatalogue(const std::map<std::string, std::string>& shipped,
                    const std::map<std::string, std::string>& remoteEntries = {},
                    const std::vector<std::string>& listedWithoutFile = {}) {
    std::string entries;
    auto add = [&entries](const std::string& address) {
      entries += (entries.empty() ? "\"" : ",\"") + address +
                 "\": {\"type\": \"template\", \"file\": \"" + address + ".json\"}";
    };
    for (int i = 0; i < 5; ++i) {
      const std::string address = std::to_string(i) + "_CityButton";
      if (remoteEntries.count(address) == 0) {
        std::ofstream(folder / (address + ".json")) << ShippedButton(i);
        add(address);
      }
    }
    for (const auto& [address, text] : shipped) {
      std::ofstream(folder / (address + ".json")) << text;
      add(address);
    }
    for (const std::string& address : listedWithoutFile)
      add(address);
    std::ofstream(folder / "catalogue.json") << "{\"entries\": {" << entries << "}}";

    assets::AssetCatalogue::Options options;
    options.contentRoot = folder.string();
    options.remoteCatalogueUrl = kCatalogueUrl;
    options.filesBaseUrl = kFiles;
    options.remote = remote;
    options.timeoutMs = 1e9;  // the map's own limits are under test
    mapCatalogue = std::make_shared<assets::AssetCatalogue>(options);
    auto init = mapCatalogue->InitializeAsync();
    ASSERT_TRUE(runtime.RunUntil([&] { return init->IsDone(); }));
    if (!remoteEntries.empty()) {
      std::string json = R"({"version": "v2", "entries": [)";
      bool first = true;
      for (const auto& [address, body] : remoteEntries) {
        json += (first ? "" : ",") + std::string(R"({"address": ")") + address +
                R"(", "type": "template", "file": ")" + address + R"(.json", "size": )" +
                std::to_string(body.size()) + R"(, "sha256": ")" + assets::Sha256::Hex(body) +
                "\"}";
        first = false;
        remote->Serve(kFiles + address + ".json", body);
      }
      remote->Serve(kCatalogueUrl, json + "]}");
      auto check = mapCatalogue->CheckForCatalogUpdates();
      ASSERT_TRUE(runtime.RunUntil([&] { return check->IsDone(); }));
      auto update = mapCatalogue->UpdateCatalogs(check->Result());
      ASSERT_TRUE(runtime.RunUntil([&] { return update->IsDone(); }));
    }
    assets::AssetCatalogue::SetCurrent(mapCatalogue);
  }

  // The play scene's map page over the fixture's map tab, its set-up started; the city is
  // placed unless `placeCity` is false.
  game::MapTabPage& StartMap(int32_t nowLevel, std::vector<game::LandData> lands = {},
                             bool placeCity = true, bool multiCity = true, int32_t highest = 5) {
    auto list = std::make_shared<game::PlayerDataController::LandList>();
    for (int i = 0; i < 5; ++i) {
      auto it = std::find_if(lands.begin(), lands.end(),
                             [i](const game::LandData& l) { return l.LandIndex == i; });
      list->push_back(it != lands.end() ? *it : game::LandData(i, false, i + 1, 0));
    }
    game::PlayerDataController::SetLandDatas(list);
    game::GameUtility::SetSystemParams({{1, 1}, {2, multiCity ? 1 : 0}, {3, 1}, {4, highest}});
    game::PlayerDataController::SetNowLevel(nowLevel);
    if (!placeCity)
      beforeStart = nullptr;
    BuildGameScene();
    engine::GameObject& page = pages[2]->GetGameObject();
    if (city != nullptr) {
      goMap = &ui::CreateUiObject(city->GetGameObject(), "GoMap").AddComponent<ui::Button>();
      ui::RectOf(goMap->GetGameObject()).SetAnchoredPosition({-140, 150});
      ui::RectOf(goMap->GetGameObject()).SetSizeDelta({60, 40});
      goMap->GetGameObject().AddComponent<ui::Image>();
      city->GoMapButton = goMap;
    }
    engine::GameObject& map =
        engine::Instantiate(game::PageTemplates::Get("UI/Parts/WorldMap"), page);
    mapPage = &page.AddComponent<game::MapTabPage>();
    mapPage->_mapObj = &map;
    mapPage->_mapInteractHandler =
        map.FindChild("Range/Content")->GetComponent<game::MapInteractHandler>();
    mapPage->m_goBackNowCity = map.FindChild("GoBackNowCity")->GetComponent<ui::Button>();
    mapPage->_cityTransform = &ui::CreateUiObject(page, "Cities");
    ui::RectOf(*mapPage->_cityTransform).Stretch();
    engine::GameObject& bars = ui::CreateUiObject(page, "SideBars");
    bars.SetActive(false);
    mapPage->_activityGroup = &bars.AddComponent<game::SideBars>();
    runtime.StepFrames(2);
    mapPage->Init();
    return *mapPage;
  }

  game::MyCityController* CityOf(int32_t index) const {
    auto it = mapPage->_cityDictionary.find(index);
    return it != mapPage->_cityDictionary.end() ? it->second.Get() : nullptr;
  }
  bool CityShows(int32_t index) const {
    const game::MyCityController* view = CityOf(index);
    return view != nullptr && view->GetGameObject().ActiveInHierarchy();
  }
  bool MapShows() const { return mapPage->_mapObj->ActiveSelf(); }
  bool BackButtonShows() const { return mapPage->m_goBackNowCity->GetGameObject().ActiveSelf(); }
  std::vector<std::string> Events(const std::string& name) const {
    std::vector<std::string> out;
    for (const auto& event : game::FirebaseManager::RecordedEvents()) {
      if (event.name == name)
        out.push_back(event.parameters.empty() ? "" : event.parameters.front().second);
    }
    return out;
  }
  bool AlertShown() const { return IsOpen(game::UIPageType::AlertPopup); }
  void PressAlert() {
    ASSERT_NE(Alert(), nullptr);
    Alert()->OnButtonPressed();
    runtime.Step(500);
  }
  static size_t Count(const engine::LogCapture& log, const std::string& text) {
    const auto lines = log.Lines();
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const auto& line) {
      return line.text.find(text) != std::string::npos;
    }));
  }

  fs::path folder;
  std::shared_ptr<FakeRemote> remote = std::make_shared<FakeRemote>();
  std::shared_ptr<assets::AssetCatalogue> mapCatalogue;
  game::MapTabPage* mapPage = nullptr;
  ui::Button* goMap = nullptr;
};

TEST_F(MapCityTest, APlacedCurrentCityOpensAfterASecondBehindTheOverlay) {
  UseCatalogue({});
  game::MapTabPage& map = StartMap(1);
  runtime.Step(600);
  EXPECT_TRUE(controller->IsLoading());  // the buttons are in, the city waits its second
  EXPECT_FALSE(CityShows(0));
  runtime.Step(2000);
  EXPECT_FALSE(controller->IsLoading());
  ASSERT_TRUE(CityShows(0));
  EXPECT_EQ(CityOf(0), city);
  EXPECT_EQ(city->GetGameObject().GetParent(), map._cityTransform.Get());
  EXPECT_FALSE(MapShows());
  EXPECT_TRUE(city->IsInit);
  EXPECT_EQ(map._nowCity.Get(), city);
  EXPECT_TRUE(swipe->CanTrigger);  // over a city the tabs swipe
  EXPECT_EQ(Events("city_begin"), (std::vector<std::string>{"1"}));
  // The city's own parts came up: its lands drawn and its prices listed.
  EXPECT_EQ(game::PlayerDataController::HousePriceList()->size(), 5u);
  EXPECT_EQ(map._goBackMapButtons.at(0).Get(), goMap);
}

struct HandOverCase {
  const char* name;
  bool multiCity;
  int32_t highest;
  bool finishCity, backButton;
};

class MapCityHandOverTest : public MapCityTest,
                            public ::testing::WithParamInterface<HandOverCase> {};

// Only with multi-city play does a city lead to the next one or back to the map, and the
// last city leads nowhere.
TEST_P(MapCityHandOverTest, TheCurrentCityGetsItsHandOverAsTheSettingsSay) {
  const HandOverCase& c = GetParam();
  UseCatalogue({});
  StartMap(1, {}, true, c.multiCity, c.highest);
  runtime.Step(2500);
  ASSERT_TRUE(CityShows(0));
  EXPECT_EQ(static_cast<bool>(city->FinishCity), c.finishCity);
  EXPECT_EQ(goMap->GetGameObject().ActiveSelf(), c.backButton);
  EXPECT_EQ(input.Tap(goMap->GetGameObject()), c.backButton);
  EXPECT_EQ(MapShows(), c.backButton);
}

INSTANTIATE_TEST_SUITE_P(Settings, MapCityHandOverTest,
                         ::testing::Values(HandOverCase{"MultiCity", true, 5, true, true},
                                           HandOverCase{"SingleCity", false, 5, false, false},
                                           HandOverCase{"LastCity", true, 1, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MapCityTest, LeavingAndEnteringTheFirstCityIsReported) {
  UseCatalogue({});
  game::MapTabPage& map = StartMap(1);
  runtime.Step(2500);
  ASSERT_TRUE(CityShows(0));
  ASSERT_TRUE(BackButtonShows());

  ASSERT_TRUE(input.Tap(goMap->GetGameObject()));
  EXPECT_TRUE(MapShows());
  EXPECT_FALSE(CityShows(0));
  EXPECT_FALSE(swipe->CanTrigger);
  EXPECT_TRUE(map._hasGoBackToMap);
  ASSERT_TRUE(input.Tap(map.m_goBackNowCity->GetGameObject()));
  EXPECT_TRUE(CityShows(0));
  EXPECT_TRUE(swipe->CanTrigger);
  EXPECT_FALSE(map._hasGoBackToMap);
  // A second tap on the map tab over the map opens the city too.
  ASSERT_TRUE(input.Tap(goMap->GetGameObject()));
  ASSERT_TRUE(input.Tap(TabPath("Map")));
  EXPECT_TRUE(CityShows(0));
  EXPECT_EQ(Events("click_button"), (std::vector<std::string>{"Back_To_World_Map", "Go_In_City1",
                                                              "Back_To_World_Map", "Go_In_City1"}));
  EXPECT_EQ(Events("city_begin").size(), 3u);  // every entry while untouched
}

// The side bars come with an open city and go with it, whether the map or another tab takes
// its place.
TEST_F(MapCityTest, TheSideBarsShowOnlyOverAnOpenCity) {
  UseCatalogue({});
  game::MapTabPage& map = StartMap(1);
  const engine::GameObject& bars = map._activityGroup->GetGameObject();
  runtime.Step(600);
  EXPECT_FALSE(bars.ActiveSelf()) << "hidden while the city loads behind the overlay";
  runtime.Step(2000);
  ASSERT_TRUE(CityShows(0));
  EXPECT_TRUE(bars.ActiveSelf());

  ASSERT_TRUE(input.Tap(goMap->GetGameObject()));
  ASSERT_TRUE(MapShows());
  EXPECT_FALSE(bars.ActiveSelf());
  map.Resume();  // the map tab shown again over the map
  EXPECT_FALSE(bars.ActiveSelf());
  ASSERT_TRUE(input.Tap(map.m_goBackNowCity->GetGameObject()));
  EXPECT_TRUE(bars.ActiveSelf());

  map.Pause();
  EXPECT_FALSE(bars.ActiveSelf());
  map.Resume();
  EXPECT_TRUE(bars.ActiveSelf());

  ASSERT_NE(game::TutorialManager::Instance(), nullptr);
  game::TutorialManager::Instance()->InTutorial = true;
  map.Resume();
  EXPECT_FALSE(bars.ActiveSelf()) << "the tutorial keeps them away";
}

struct BeginCase {
  const char* name;
  int32_t nowLevel;
  std::vector<game::LandData> lands;
  size_t begins;  // entries into the city
  const char* backEvents;
};

class MapCityBeginTest : public MapCityTest, public ::testing::WithParamInterface<BeginCase> {};

// "city_begin" at each entry into an untouched current city, never into a built one; the
// way back is reported in the first city only.
TEST_P(MapCityBeginTest, EnteringTheCurrentCity) {
  const BeginCase& c = GetParam();
  UseCatalogue({});
  game::MapTabPage& map = StartMap(c.nowLevel, c.lands);
  runtime.Step(2500);
  // The placed city stands for the current one whatever its index.
  map._cityDictionary[c.nowLevel - 1] = city;
  map.SwitchToCity(false, c.nowLevel - 1);
  map.SwitchToCity(true, c.nowLevel - 1);
  EXPECT_EQ(Events("city_begin").size(), c.begins);
  std::string back;
  for (const std::string& value : Events("click_button"))
    back += value + ";";
  EXPECT_EQ(back, c.backEvents);
}

INSTANTIATE_TEST_SUITE_P(
    Lands, MapCityBeginTest,
    ::testing::Values(
        BeginCase{"Untouched", 1, {}, 2, "Back_To_World_Map;Go_In_City1;"},
        BeginCase{
            "OneLevel", 1, {game::LandData(2, false, 3, 1)}, 0, "Back_To_World_Map;Go_In_City1;"},
        BeginCase{"DamagedHouse",
                  1,
                  {game::LandData(4, true, 5, 0)},
                  0,
                  "Back_To_World_Map;Go_In_City1;"},
        BeginCase{"SecondCity", 2, {}, 1, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MapCityTest, ACompletedCityClosesAndTheNextOneLoadsWhenItsButtonIsTapped) {
  UseCatalogue({{"1_MyCity", kCityView}});
  game::MapTabPage& map = StartMap(1);
  runtime.Step(2500);
  ASSERT_TRUE(CityShows(0));

  game::PlayerDataController::SetNowLevel(2);  // the server's reply moved the player on
  city->OnFinishCity();                        // the congratulation's button
  runtime.Step(3000);
  EXPECT_FALSE(CityShows(0));
  EXPECT_TRUE(MapShows());
  EXPECT_EQ(map._nowCity.Get(), nullptr);
  EXPECT_FALSE(BackButtonShows());  // no current city to go back to yet
  EXPECT_FALSE(controller->IsLoading());
  ASSERT_EQ(map._cityButtons.size(), 3u);
  EXPECT_TRUE(map._cityButtons[1]->IsCurrent());
  EXPECT_TRUE(map._cityButtons[2]->IsLocked());
  // The dialog framework turns the swipe on as the overlay closes; over the map it goes
  // off again, once.
  EXPECT_FALSE(swipe->CanTrigger);
  game::GameCore::Event()->Invoke(game::EventType::ClosedAllPopups, game::EventArgs());
  EXPECT_TRUE(swipe->CanTrigger);
  controller->EnableSwipeGesture(false);

  ASSERT_TRUE(input.Tap(map._cityButtons[1]->GetGameObject()));
  EXPECT_TRUE(controller->IsLoading());
  runtime.Step(1500);
  game::MyCityController* next = CityOf(1);
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(CityShows(1));
  EXPECT_FALSE(controller->IsLoading());
  EXPECT_EQ(next->GetGameObject().GetParent(), map._cityTransform.Get());
  EXPECT_EQ(map._nowCity.Get(), next);
  EXPECT_TRUE(static_cast<bool>(next->FinishCity));
  EXPECT_TRUE(next->IsInit);
  EXPECT_EQ(next->CityID, "1");
  // The copy's back button is its own, and works.
  ASSERT_NE(next->GoMapButton.Get(), nullptr);
  EXPECT_TRUE(next->GoMapButton->GetGameObject().IsChildOf(next->GetGameObject()));
  EXPECT_EQ(map._goBackMapButtons.at(1).Get(), next->GoMapButton.Get());
  ASSERT_TRUE(input.Tap(next->GoMapButton->GetGameObject()));
  EXPECT_TRUE(MapShows());
  EXPECT_TRUE(BackButtonShows());
}

// Two cities from one loaded view: each copy's references point into that copy.
TEST_F(MapCityTest, EveryLoadedCityIsACopyWithItsOwnParts) {
  UseCatalogue({{"0_MyCity", kCityView}, {"1_MyCity", kCityView}});
  game::MapTabPage& map = StartMap(2, {}, false);
  runtime.Step(2500);
  ASSERT_TRUE(CityShows(1));
  ASSERT_TRUE(input.Tap(CityOf(1)->GoMapButton->GetGameObject()));
  ASSERT_TRUE(input.Tap(map._cityButtons[0]->GetGameObject()));
  runtime.Step(1500);
  game::MyCityController* past = CityOf(0);
  game::MyCityController* current = CityOf(1);
  ASSERT_NE(past, nullptr);
  EXPECT_TRUE(CityShows(0));
  EXPECT_FALSE(CityShows(1));
  EXPECT_NE(past->GoMapButton.Get(), current->GoMapButton.Get());
  EXPECT_TRUE(past->GoMapButton->GetGameObject().IsChildOf(past->GetGameObject()));
  EXPECT_EQ(map._nowCity.Get(), current);  // a past city does not become the current one
  // Going back from the past city and opening the current one through the map's button.
  ASSERT_TRUE(input.Tap(past->GoMapButton->GetGameObject()));
  ASSERT_TRUE(input.Tap(map.m_goBackNowCity->GetGameObject()));
  EXPECT_TRUE(CityShows(1));
}

// A placed next city opened from the map tab after a completion still becomes the current
// city with its hand-over, though its button was never tapped.
TEST_F(MapCityTest, APlacedNextCityOpenedFromTheMapTabBecomesCurrent) {
  UseCatalogue({});
  game::MapTabPage& map = StartMap(1);
  runtime.Step(2500);
  game::PlayerDataController::SetNowLevel(2);
  city->OnFinishCity();
  runtime.Step(3000);
  ASSERT_EQ(map._nowCity.Get(), nullptr);
  // The next city stands in the scene: here the same view under the next index.
  map._cityDictionary[1] = city;
  city->FinishCity = nullptr;
  ASSERT_TRUE(input.Tap(TabPath("Map")));
  EXPECT_TRUE(CityShows(1));
  EXPECT_EQ(map._nowCity.Get(), city);
  EXPECT_TRUE(static_cast<bool>(city->FinishCity));
}

TEST_F(MapCityTest, ComingBackToAnUntouchedFirstCityOpensItsLandButtons) {
  UseCatalogue({});
  game::MapTabPage& map = StartMap(1);
  runtime.Step(2500);
  ASSERT_TRUE(CityShows(0));
  map.Pause();
  EXPECT_FALSE(LandOf(0).FunctionGroup->ActiveSelf());
  map.Resume();
  for (int i = 0; i < 5; ++i)
    EXPECT_TRUE(LandOf(i).FunctionGroup->ActiveSelf()) << "land " << i;
}

TEST_F(MapCityTest, LeavingTheTabRedrawsTheCityFromTheServersLands) {
  UseCatalogue({});
  game::MapTabPage& map = StartMap(1, {game::LandData(3, true, 4, 4)});
  runtime.Step(2500);
  ASSERT_TRUE(CityShows(0));
  ASSERT_EQ(game::PlayerDataController::HousePriceList()->count(3), 0u);

  // An attack took land 3's complete house down to level 2 while the tab was away.
  auto lands = game::PlayerDataController::LandDatas();
  (*lands)[3] = game::LandData(3, true, 4, 2);
  map.Pause();
  EXPECT_EQ(LandOf(3).NowLevel, 2);
  EXPECT_TRUE(LandOf(3).IsFinished);
  EXPECT_TRUE(LandOf(3).FixButton->GetGameObject().ActiveSelf());
  const auto prices = game::PlayerDataController::HousePriceList();
  ASSERT_EQ(prices->count(3), 1u);
  EXPECT_EQ(prices->at(3),
            game::MyCityController::RepairPrice(static_cast<int32_t>(owncity::kPrices[3][2])));
  EXPECT_EQ(prices->size(), 5u);
}

TEST_F(MapCityTest, AMissingCityViewIsLoggedAndTheSetUpEnds) {
  UseCatalogue({});
  engine::LogCapture log;
  game::MapTabPage& map = StartMap(1, {}, false);
  runtime.Step(3000);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no city \"0_MyCity\" in the catalogue"));
  EXPECT_FALSE(AlertShown());
  EXPECT_FALSE(controller->IsLoading());
  EXPECT_TRUE(MapShows());
  EXPECT_EQ(map._nowCity.Get(), nullptr);
  EXPECT_FALSE(BackButtonShows());
}

// A view the catalogue lists but cannot give asks the player; each press of the alert's
// button is one more attempt, and the set-up waits behind the overlay until one succeeds.
TEST_F(MapCityTest, AFailedCityLoadRetriesOnlyWhenThePlayerAsks) {
  UseCatalogue({}, {}, {"0_MyCity"});
  engine::LogCapture log;
  StartMap(1, {}, false);
  runtime.Step(3000);
  EXPECT_TRUE(AlertShown());
  EXPECT_EQ(Count(log, "\"0_MyCity\" failed to load"), 1u);
  runtime.Step(120000);
  EXPECT_EQ(Count(log, "\"0_MyCity\" failed to load"), 1u);
  EXPECT_TRUE(controller->IsLoading());

  PressAlert();
  EXPECT_EQ(Count(log, "\"0_MyCity\" failed to load"), 2u);
  std::ofstream(folder / "0_MyCity.json") << kCityView;
  PressAlert();
  runtime.Step(1500);
  EXPECT_FALSE(AlertShown());
  EXPECT_TRUE(CityShows(0));
  EXPECT_FALSE(controller->IsLoading());
}

// A download that never finishes: a city button gives up after 20 s, a city view after a
// minute without progress; each asks the player, and the abandoned attempt's late answer
// adds nothing.
TEST_F(MapCityTest, ALoadThatNeverAnswersTimesOut) {
  const std::string buttonUrl = std::string(kFiles) + "1_CityButton.json";
  const std::string cityUrl = std::string(kFiles) + "0_MyCity.json";
  remote->Hold(buttonUrl);
  remote->Hold(cityUrl);
  UseCatalogue({}, {{"1_CityButton", ShippedButton(1)}, {"0_MyCity", kCityView}});
  engine::LogCapture log;
  game::MapTabPage& map = StartMap(1, {}, false);
  runtime.Step(19000);
  EXPECT_FALSE(AlertShown());
  runtime.Step(2000);
  ASSERT_TRUE(AlertShown());
  EXPECT_EQ(Count(log, "\"1_CityButton\" failed to load: timed out"), 1u);
  remote->Release(buttonUrl);  // the abandoned download answers late
  runtime.Step(1000);
  EXPECT_EQ(map._cityButtons.size(), 1u);
  PressAlert();
  runtime.Step(500);
  ASSERT_EQ(map._cityButtons.size(), 2u);
  EXPECT_EQ(map._mapInteractHandler->GetGameObject()
                .GetComponentsInChildren<game::CityButton>(true)
                .size(),
            2u);  // one copy of each button, none from the late answer
  EXPECT_TRUE(map._cityButtons[1]->IsLocked());
  EXPECT_EQ(map._cityButtons[1]->GetGameObject().GetParent(),
            &map._mapInteractHandler->GetGameObject());

  // Now the city: nothing for most of a minute, then the alert.
  runtime.Step(50000);
  EXPECT_FALSE(AlertShown());
  EXPECT_TRUE(controller->IsLoading());
  runtime.Step(15000);
  ASSERT_TRUE(AlertShown());
  EXPECT_EQ(Count(log, "\"0_MyCity\" failed to load"), 1u);
  remote->Release(cityUrl);
  runtime.Step(1000);
  EXPECT_EQ(CityOf(0), nullptr);  // the late answer placed nothing
  PressAlert();
  runtime.Step(2000);
  EXPECT_FALSE(AlertShown());
  EXPECT_TRUE(CityShows(0));
  EXPECT_EQ(mapPage->_cityTransform->ChildCount(), 1u);
  EXPECT_FALSE(controller->IsLoading());
}

class MapCityPageEndTest : public MapCityTest, public ::testing::WithParamInterface<const char*> {};

// The map page goes while it waits on a download, a city button's or a city's: the time-outs
// and the late answers that come afterwards find nothing to touch.
TEST_P(MapCityPageEndTest, ThePageEndingDuringALoadLeavesNothingToAnswer) {
  const std::string url = std::string(kFiles) + GetParam() + ".json";
  remote->Hold(url);
  UseCatalogue({}, {{"1_CityButton", ShippedButton(1)}, {"0_MyCity", kCityView}});
  game::MapTabPage& map = StartMap(1, {}, false);
  runtime.Step(5000);
  ASSERT_TRUE(controller->IsLoading());
  engine::Destroy(&map.GetGameObject());
  runtime.Step(70000);  // past both time-outs
  remote->Release(url);
  runtime.Step(1000);
  EXPECT_FALSE(AlertShown());
}

INSTANTIATE_TEST_SUITE_P(Loads, MapCityPageEndTest, ::testing::Values("1_CityButton", "0_MyCity"));

struct MapTutorialCase {
  const char* name;
  game::TutorialType progress;
  bool running;
};

class MapCityTutorialTest : public MapCityTest,
                            public ::testing::WithParamInterface<MapTutorialCase> {};

// A pending tutorial keeps the swipe off when a city is entered; a running one also leaves
// the city as the tutorial built it when the tab is left, opens no land buttons when the tab
// comes back and reports no way in or out of the first city.
TEST_P(MapCityTutorialTest, TheMapLeavesTheCityToTheTutorial) {
  const MapTutorialCase& c = GetParam();
  UseCatalogue({});
  game::PlayerDataController::SetTutorialProgress(static_cast<int32_t>(c.progress));
  // The map's initialisation starts a pending tutorial; this case sets the state itself.
  std::function<void()> place = beforeStart;
  beforeStart = [this, place] {
    if (place)
      place();
    tutorial->InTutorial = true;
  };
  game::MapTabPage& map = StartMap(1);
  runtime.Step(2500);
  ASSERT_TRUE(CityShows(0));
  tutorial->InTutorial = c.running;
  const bool completed = c.progress == game::TutorialType::Completed;

  ASSERT_TRUE(input.Tap(goMap->GetGameObject()));
  ASSERT_TRUE(MapShows());
  controller->EnableSwipeGesture(false);
  ASSERT_TRUE(input.Tap(map.m_goBackNowCity->GetGameObject()));
  ASSERT_TRUE(CityShows(0));
  EXPECT_EQ(swipe->CanTrigger, completed) << "entering the city";
  EXPECT_EQ(Events("click_button").size(), c.running ? 0u : 2u);

  // The server's lands, as an attack would have left them: house 0 complete and knocked down
  // to level 2, against the empty land on show.
  auto lands = std::make_shared<game::PlayerDataController::LandList>();
  for (int i = 0; i < 5; ++i)
    lands->push_back(i == 0 ? game::LandData(0, true, 1, 2) : game::LandData(i, false, i + 1, 0));
  game::PlayerDataController::SetLandDatas(lands);
  map.Pause();
  EXPECT_EQ(LandOf(0).NowLevel, c.running ? 0 : 2) << "redrawn from the server when left";

  game::PlayerDataController::SetLandDatas(
      std::make_shared<game::PlayerDataController::LandList>());
  city->CloseLandButton();
  map.Resume();
  EXPECT_EQ(LandOf(1).FunctionGroup->ActiveSelf(), !c.running) << "the beginner's land buttons";
}

INSTANTIATE_TEST_SUITE_P(
    States, MapCityTutorialTest,
    ::testing::Values(MapTutorialCase{"Completed", game::TutorialType::Completed, false},
                      MapTutorialCase{"Pending", game::TutorialType::None, false},
                      MapTutorialCase{"Running", game::TutorialType::None, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
