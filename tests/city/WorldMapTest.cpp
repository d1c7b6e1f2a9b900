#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>
#include <algorithm>
#include "platform/assets/AssetCatalogue.h"
#include "platform/engine/Log.h"
#include "platform/engine/LogCapture.h"
#include "src/city/CityButton.h"
#include "src/city/MapInteractHandler.h"
#include "src/city/MapTabPage.h"
#include "src/city/MyCityController.h"
#include "src/city/MyCityManager.h"
#include "src/framework/ui/AlertPopup.h"
#include "src/tutorial/TutorialType.h"
#include "tests/slot/MainScreenFixture.h"

namespace {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The world map of the play scene (its template) on the main screen's fixture, over a
// catalogue of its own: the shipped city buttons, or a folder a test fills.
class WorldMapTest : public mainscreen::MainScreenFixture {
 protected:
  ~WorldMapTest() override { assets::AssetCatalogue::SetCurrent(nullptr); }

  void UseCatalogue(const std::string& root) {
    assets::AssetCatalogue::Options options;
    options.contentRoot = root;
    catalogue = std::make_shared<assets::AssetCatalogue>(options);
    auto init = catalogue->InitializeAsync();
    ASSERT_TRUE(runtime.RunUntil([&] { return init->IsDone(); }));
    assets::AssetCatalogue::SetCurrent(catalogue);
  }

  // A catalogue folder whose button entries are the shipped ones for the listed cities and
  // name files that are not there for `broken` ones.
  std::string TestCatalogue(const std::vector<int>& shipped, const std::vector<int>& broken) {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("worldmap_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    std::string entries;
    for (int i : shipped) {
      const std::string name = std::to_string(i) + "_CityButton";
      std::ofstream(root / (name + ".json")) << ReadFile(std::filesystem::path(QM_CONTENT_DIR) /
                                                         "templates/Catalogue" / (name + ".json"));
      entries += (entries.empty() ? "" : ",") + std::string("\"") + name +
                 "\": {\"type\": \"template\", \"file\": \"" + name + ".json\"}";
    }
    for (int i : broken) {
      const std::string name = std::to_string(i) + "_CityButton";
      entries += (entries.empty() ? "" : ",") + std::string("\"") + name +
                 "\": {\"type\": \"template\", \"file\": \"" + name + ".json\"}";
    }
    std::ofstream(root / "catalogue.json") << "{\"entries\": {" << entries << "}}";
    folders.push_back(root);
    return root.string();
  }

  void TearDown() override {
    for (const auto& folder : folders)
      std::filesystem::remove_all(folder);
  }

  // The map page on the fixture's map tab, wired as the play scene wires it.
  game::MapTabPage& StartMap(int32_t nowLevel, int32_t highest) {
    game::GameUtility::SetSystemParams({{1, 1}, {3, 1}, {2, 1}, {4, highest}});
    game::PlayerDataController::SetNowLevel(nowLevel);
    // A player past the tutorial: a pending one would start on the map's initialisation.
    game::PlayerDataController::SetTutorialProgress(
        static_cast<int32_t>(game::TutorialType::Completed));
    tutorial->InTutorial = false;
    engine::GameObject& page = pages[2]->GetGameObject();
    engine::GameObject& map =
        engine::Instantiate(game::PageTemplates::Get("UI/Parts/WorldMap"), page);
    mapPage = &page.AddComponent<game::MapTabPage>();
    mapPage->_mapObj = &map;
    mapPage->_mapInteractHandler =
        map.FindChild("Range/Content")->GetComponent<game::MapInteractHandler>();
    mapPage->m_goBackNowCity = map.FindChild("GoBackNowCity")->GetComponent<ui::Button>();
    mapPage->_cityTransform = &ui::CreateUiObject(page, "Cities");
    runtime.StepFrames(2);
    mapPage->Init();
    runtime.Step(2500);  // a placed current city opens after a second behind the overlay
    return *mapPage;
  }

  // Bare cities placed in the scene for every city reached, taken as already set up: these
  // tests are about the map, not the cities' own drawing.
  void PlaceCities(int count) {
    engine::GameObject& page = pages[2]->GetGameObject();
    auto& manager = ui::CreateUiObject(page, "CityManager").AddComponent<game::MyCityManager>();
    for (int i = 0; i < count; ++i) {
      auto& city = ui::CreateUiObject(page, ("City" + std::to_string(i)).c_str())
                       .AddComponent<game::MyCityController>();
      city.IsInit = true;
      manager.MyCities.emplace_back(&city);
    }
  }

  // The cities whose view shows.
  std::vector<int32_t> OpenCities() const {
    std::vector<int32_t> out;
    for (const auto& [index, city] : mapPage->_cityDictionary) {
      if (city && city->GetGameObject().ActiveSelf())
        out.push_back(index);
    }
    return out;
  }

  // "c" current, "l" locked, "d" done, "-" no button.
  std::string States() const {
    std::string out;
    for (const auto& entry : mapPage->_cityButtons) {
      const game::CityButton* button = entry.Get();
      out += button == nullptr ? '-' : button->IsLocked() ? 'l' : button->IsCurrent() ? 'c' : 'd';
    }
    return out;
  }

  static size_t Failures(const engine::LogCapture& log) {
    const auto lines = log.Lines();
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [](const auto& line) {
      return line.text.find("\"1_CityButton\" failed to load") != std::string::npos;
    }));
  }

  bool AlertShown() {
    game::UIModule* module = game::GameCore::UI();
    auto* box = module ? module->GetUI(game::UIPageType::AlertPopup) : nullptr;
    return box != nullptr && box->GetGameObject().ActiveInHierarchy();
  }

  void PressAlert() {
    auto* box =
        dynamic_cast<game::AlertPopup*>(game::GameCore::UI()->GetUI(game::UIPageType::AlertPopup));
    ASSERT_NE(box, nullptr);
    box->OnButtonPressed();
    runtime.Step(1000);
  }

  std::shared_ptr<assets::AssetCatalogue> catalogue;
  std::vector<std::filesystem::path> folders;
  game::MapTabPage* mapPage = nullptr;
};

struct LevelCase {
  int32_t nowLevel, highest;
  const char* states;
};

class WorldMapLevelTest : public WorldMapTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(WorldMapLevelTest, EveryCityShowsItsStateForThePlayersLevel) {
  const LevelCase& c = GetParam();
  UseCatalogue(QM_CONTENT_DIR);
  BuildGameScene();
  StartMap(c.nowLevel, c.highest);
  EXPECT_EQ(States(), c.states);
  EXPECT_FALSE(controller->IsLoading());
  for (const auto& button : mapPage->_cityButtons)  // every one on the map content
    EXPECT_EQ(button->GetGameObject().GetParent(), &mapPage->_mapInteractHandler->GetGameObject());
}

INSTANTIATE_TEST_SUITE_P(Levels, WorldMapLevelTest,
                         ::testing::Values(LevelCase{1, 10, "cl"}, LevelCase{2, 10, "dcl"},
                                           LevelCase{5, 10, "ddddcl"},
                                           LevelCase{9, 10, "ddddddddcl"},
                                           LevelCase{10, 10, "dddddddddc"}, LevelCase{1, 1, "c"}));

TEST_F(WorldMapTest, TheMapCentresTheCurrentCityAndItsButtonsOpenTheirCity) {
  UseCatalogue(QM_CONTENT_DIR);
  beforeStart = [this] { PlaceCities(4); };
  BuildGameScene();
  game::MapTabPage& map = StartMap(4, 10);
  ASSERT_EQ(OpenCities(), (std::vector<int32_t>{3}));  // the current city opens at the start
  map.SwitchToCity(false, 3);
  const ui::RectTransform* current = ui::RectTransform::Of(map._cityButtons[3]->GetGameObject());
  const ui::Vector2 centre = ui::TestInput::ScreenCenter(map._cityButtons[3]->GetGameObject());
  EXPECT_NEAR(centre.x, 180.0f, 0.5f);
  EXPECT_EQ(map._mapInteractHandler->GoNowCityPoint.Get(), current);

  EXPECT_TRUE(input.Tap(map._cityButtons[1]->GetGameObject()));
  runtime.StepFrames(1);
  EXPECT_EQ(OpenCities(), (std::vector<int32_t>{1}));
  EXPECT_FALSE(map._mapObj->ActiveSelf());
  map.SwitchToCity(false, 1);
  EXPECT_TRUE(input.Tap(*map._mapObj->FindChild("GoBackNowCity")));
  EXPECT_EQ(OpenCities(), (std::vector<int32_t>{3}));
  map.SwitchToCity(false, 3);
  input.Tap(map._cityButtons[4]->GetGameObject());
  runtime.Step(1000);
  EXPECT_TRUE(OpenCities().empty());  // the locked city opens nothing
  EXPECT_TRUE(map._mapObj->ActiveSelf());
}

TEST_F(WorldMapTest, AfterACompletionTheMapMovesOnToTheNextCity) {
  UseCatalogue(QM_CONTENT_DIR);
  beforeStart = [this] { PlaceCities(3); };
  BuildGameScene();
  game::MapTabPage& map = StartMap(2, 10);
  ASSERT_EQ(States(), "dcl");
  ASSERT_EQ(OpenCities(), (std::vector<int32_t>{1}));
  game::PlayerDataController::SetNowLevel(3);  // the server moved the player on
  map.GoNextCity();
  runtime.Step(3000);
  EXPECT_EQ(States(), "ddcl");
  EXPECT_FALSE(controller->IsLoading());
  EXPECT_TRUE(OpenCities().empty());  // the completed city closed, the map shows
  EXPECT_TRUE(map._mapObj->ActiveSelf());
  EXPECT_EQ(map._nowCity.Get(), nullptr);
  EXPECT_NEAR(ui::TestInput::ScreenCenter(map._cityButtons[2]->GetGameObject()).x, 180.0f, 0.5f);
  EXPECT_TRUE(input.Tap(map._cityButtons[2]->GetGameObject()));
  runtime.StepFrames(1);
  EXPECT_EQ(OpenCities(), (std::vector<int32_t>{2}));
  EXPECT_EQ(map._nowCity.Get(), map._cityDictionary.at(2).Get());  // it is the current city now

  // The last city gets no locked successor.
  game::PlayerDataController::SetNowLevel(10);
  game::GameUtility::SetSystemParams({{1, 1}, {3, 1}, {2, 1}, {4, 10}});
  while (map._cityButtons.size() < 9)
    map._cityButtons.emplace_back();
  map.GoNextCity();
  runtime.Step(3000);
  EXPECT_EQ(map._cityButtons.size(), 9u);
}

// A missing catalogue entry is logged and left out: no retry can bring it, and the map's
// set-up goes on to the pop-ups instead of waiting for good.
TEST_F(WorldMapTest, AMissingCityButtonIsLoggedAndTheMapGoesOn) {
  UseCatalogue(TestCatalogue({0, 1}, {}));
  BuildGameScene();
  engine::LogCapture log;
  StartMap(2, 10);
  EXPECT_EQ(States(), "dc-");
  EXPECT_TRUE(
      log.Contains(engine::LogLevel::Error, "no city button \"2_CityButton\" in the catalogue"));
  EXPECT_FALSE(AlertShown());
  EXPECT_FALSE(controller->IsLoading());
}

// A load that fails asks the player; each retry is one more attempt, and the set-up waits
// behind the loading overlay until one succeeds.
TEST_F(WorldMapTest, AFailedLoadRetriesOnlyWhenThePlayerAsks) {
  const std::string root = TestCatalogue({0}, {1});
  UseCatalogue(root);
  BuildGameScene();
  engine::LogCapture log;
  StartMap(1, 10);
  EXPECT_TRUE(AlertShown());
  EXPECT_EQ(Failures(log), 1u);
  runtime.Step(60000);
  EXPECT_EQ(Failures(log), 1u);  // no retry on its own
  EXPECT_TRUE(controller->IsLoading());
  EXPECT_EQ(mapPage->_cityButtons.size(), 1u);  // the set-up waits for the next one

  PressAlert();  // still not there
  EXPECT_EQ(Failures(log), 2u);
  EXPECT_TRUE(AlertShown());

  std::filesystem::copy_file(std::filesystem::path(root) / "0_CityButton.json",
                             std::filesystem::path(root) / "1_CityButton.json");
  PressAlert();
  EXPECT_FALSE(AlertShown());
  EXPECT_EQ(States(), "cl");
  EXPECT_FALSE(controller->IsLoading());
}

}  // namespace
