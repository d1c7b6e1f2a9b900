#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/AssetCatalogue.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextLabel.h"
#include "src/city/CityButton.h"
#include "src/city/City_building.h"
#include "src/city/City_table.h"
#include "src/city/MapTabPage.h"
#include "src/city/MyCityController.h"
#include "src/framework/DataTableModule.h"
#include "src/framework/GameUtility.h"
#include "src/framework/I18N.h"
#include "src/slot/SideBars.h"
#include "src/slot/TabPageController.h"
#include "src/slot/shop/PackageGroup.h"
#include "src/startup/GameScenes.h"
#include "src/tutorial/TutorialType.h"
#include "tests/screens/ScreenChecks.h"
#include "tests/startup/ServicesFixture.h"

namespace {

using screens::ExpectEveryLabelFits;
using screens::LanguageCase;

struct Box {
  std::string name;
  float left, bottom, right, top;
};

bool Overlap(const Box& a, const Box& b) {
  return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

// The play scene as the game builds it, its map page set up by itself for a player in the
// first city, drawn by the software renderer with the real fonts.
class MapPageLayoutTest : public screens::ShippedCatalogue,
                          public startuptest::ServicesFixture,
                          public ::testing::WithParamInterface<LanguageCase> {
 protected:
  MapPageLayoutTest() {
    game::PlayerDataController::UseStore(&store);
    StartedFirebaseManager();
  }
  ~MapPageLayoutTest() override { game::PlayerDataController::UseStore(nullptr); }

  void SetUp() override {
    ASSERT_TRUE(shots) << shots.Error();
    ASSERT_TRUE(ReadCatalogue(runtime));
    game::DataTableModule* tables = game::GameCore::DataTable();
    ASSERT_NE(tables, nullptr);
    tables->LoadDataTable<game::City_table>("city_table");
    tables->LoadDataTable<game::City_building>("city_building");
    ASSERT_TRUE(runtime.RunUntil([&] { return tables->CurrentLoadProgress() >= 1.0f; }));
    // Multi-city play over five cities, the first one half built.
    game::GameUtility::SetSystemParams({{1, 1}, {2, 1}, {3, 1}, {4, 5}});
    game::PlayerDataController::SetTutorialProgress(
        static_cast<int32_t>(game::TutorialType::Completed));
    game::PlayerDataController::SetNowLevel(1);
    game::PlayerDataController::SetCoinCount(987654321);
    auto lands = std::make_shared<game::PlayerDataController::LandList>();
    for (int i = 0; i < 5; ++i)
      lands->emplace_back(i, false, i + 1, i % 4);
    game::PlayerDataController::SetLandDatas(lands);

    engine::Scene& scene = runtime.GetEngine().Scenes().CreateScene("Game");
    game::GameScenes::BuildGame(scene);
    game::UIController* controller = game::UIController::Instance();
    ASSERT_NE(controller, nullptr);
    topBar = &controller->TopUIPanel()->GetGameObject();
    tabBar = &controller->_tabButtonGroup->GetGameObject();
    map = static_cast<game::MapTabPage*>(
        controller->TabPage()->_tabPages[game::TabPageController::kMapTab].Get());
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->_activityGroup.Get(), nullptr) << "the map page's side bars are wired";
    ASSERT_TRUE(runtime.RunUntil([&] { return map->_nowCity && !controller->IsLoading(); }, 10000));
    city = map->_nowCity.Get();
    runtime.Step(600);

    // One entrance of each kind in the side bars, as with a wheel and a scratch lottery on.
    game::SideBars& bars = *map->_activityGroup.Get();
    engine::Instantiate(bars._rouletteEntranceTemplate, *bars._container.Get());
    engine::Instantiate(bars._scratchLotteryEntranceTemplate, *bars._container.Get());
  }

  // The two states of the page through its own buttons: the city's way back to the map and
  // the map's way into the city. The offer shows over the city whether or not it has a
  // pack to sell, the city's build-list hint with it: the most either state can show.
  void ShowCity(bool open) {
    engine::GameObject& view = city->GetGameObject();
    if (open != view.ActiveSelf()) {
      ui::Button* button = open ? map->m_goBackNowCity.Get() : map->_goBackMapButtons.at(0).Get();
      ASSERT_NE(button, nullptr);
      button->onClick.Invoke();
    }
    ASSERT_EQ(view.ActiveInHierarchy(), open);
    if (open) {
      map->_packageGroup->GetGameObject().SetActive(true);
      map->_packageGroup->GetGameObject().FindChild("Package")->SetActive(true);
      view.FindChild("BuildHint")->SetActive(true);
    }
    // The entrances show in both states whenever they have something to open.
    for (const char* name : {"DailyLoginEntrance", "MailEntrance"})
      map->GetGameObject().FindChild(name)->SetActive(true);
    runtime.Step(600);  // the layouts settle
  }

  static Box BoxOf(engine::GameObject& object, const std::string& name) {
    const auto corners = ui::RectOf(object).GetWorldCorners();
    Box box{name, corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const auto& c : corners) {
      box.left = std::min(box.left, c.x);
      box.right = std::max(box.right, c.x);
      box.bottom = std::min(box.bottom, c.y);
      box.top = std::max(box.top, c.y);
    }
    return box;
  }

  // The page's own controls that show, each entrance of the side bars on its own.
  std::vector<Box> PageControls() {
    std::vector<Box> boxes;
    engine::GameObject& page = map->GetGameObject();
    for (const char* name : {"PackageGroup", "DailyLoginEntrance", "MailEntrance"}) {
      engine::GameObject* control = page.FindChild(name);
      if (control != nullptr && control->ActiveInHierarchy())
        boxes.push_back(BoxOf(*control, name));
    }
    engine::GameObject& bars = map->_activityGroup->GetGameObject();
    for (size_t i = 0; bars.ActiveInHierarchy() && i < bars.ChildCount(); ++i)
      boxes.push_back(BoxOf(bars.GetChild(i), "SideBars/" + bars.GetChild(i).GetName()));
    return boxes;
  }

  // Everything the page's controls must leave free: both bars, the map's button or the open
  // city's title, lands and buttons.
  std::vector<Box> Others() {
    std::vector<Box> boxes{BoxOf(*topBar, "TopUIPanel"), BoxOf(*tabBar, "TabBar")};
    auto add = [&boxes](engine::GameObject* object, const std::string& name) {
      if (object != nullptr && object->ActiveInHierarchy())
        boxes.push_back(BoxOf(*object, name));
    };
    add(map->_mapObj->FindChild("GoBackNowCity"), "GoBackNowCity");
    for (const auto& button : map->_cityButtons) {
      if (button)
        add(&button->GetGameObject(), button->GetGameObject().GetName());
    }
    engine::GameObject& view = city->GetGameObject();
    for (const char* name : {"Title", "GoMapButton", "BuildListButton", "BuildHint"})
      add(view.FindChild(name), name);
    for (const auto& land : city->_landArr)
      add(&land->GetGameObject(), land->GetGameObject().GetName());
    return boxes;
  }

  void ExpectNothingOverlaps() {
    const std::vector<Box> controls = PageControls();
    std::vector<Box> all = Others();
    for (size_t i = 0; i < controls.size(); ++i) {
      for (const Box& other : all)
        EXPECT_FALSE(Overlap(controls[i], other)) << controls[i].name << " over " << other.name;
      for (size_t j = i + 1; j < controls.size(); ++j)
        EXPECT_FALSE(Overlap(controls[i], controls[j]))
            << controls[i].name << " over " << controls[j].name;
    }
  }

  void Save(const std::string& name) { shots.Save(name); }

  storage::KeyValueStore store = storage::KeyValueStore::InMemory();
  screens::ScreenshotSession shots{runtime, uiSystem, GetParam()};
  game::MapTabPage* map = nullptr;
  game::MyCityController* city = nullptr;
  engine::GameObject* topBar = nullptr;
  engine::GameObject* tabBar = nullptr;
};

TEST_P(MapPageLayoutTest, NoControlOfThePageCoversAnotherWithTheCityOpenOrTheMapShown) {
  for (bool open : {true, false}) {
    SCOPED_TRACE(open ? "city open" : "map shown");
    ShowCity(open);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(map->_activityGroup->GetGameObject().ActiveSelf(), open);
    const std::vector<Box> controls = PageControls();
    // Over a city the offer and both entrances of the side bars show; over the map neither.
    EXPECT_EQ(controls.size(), open ? 5u : 2u);
    ExpectNothingOverlaps();
    ExpectEveryLabelFits(map->GetGameObject(), "MapPage");
    Save(open ? "map_page_city_open" : "map_page_map_shown");
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, MapPageLayoutTest, screens::BothLanguages(),
                         screens::LanguageCaseName);

}  // namespace
