/*
 * Sets up a playable city in code so that tests can tap it, answer its build requests by hand and
 * compare the client's state with the server's. The constructor loads tables and player data but
 * only stores the placing step; Start then saves the lands, starts the main screen, which places
 * the city, and initialises it if that has not happened yet. Tests drive the scene by object path,
 * so the names given while placing and the path helpers must agree. The pointers to the city, its
 * build list and its manager are null until Start has run.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/AssetCatalogue.h"
#include "platform/assets/BuiltinResources.h"
#include "platform/net/FakeTransport.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "src/city/BuildListPopup.h"
#include "src/city/MyCityController.h"
#include "src/city/MyCityManager.h"
#include "src/framework/DataTableModule.h"
#include "src/framework/ResourceManager.h"
#include "src/framework/ui/AlertPopup.h"
#include "src/network/NetworkModule.h"
#include "src/tutorial/TutorialType.h"
#include "tests/network/support/FakeGameServer.h"
#include "tests/screens/ShippedContent.h"
#include "tests/slot/MainScreenFixture.h"

namespace owncity {

// The shipped prices of city 1, land by land, step by step.
inline constexpr int64_t kPrices[5][4] = {{20000, 40000, 60000, 80000},
                                          {30000, 60000, 90000, 120000},
                                          {40000, 80000, 120000, 160000},
                                          {15000, 30000, 45000, 60000},
                                          {60000, 120000, 180000, 240000}};

using screens::ShippedCatalogue;
using testing_net::FakeGameServer;

// The main screen with the first own city placed on the map page, its five lands built in
// code, the shipped city tables loaded and the build list's rows in the scene.
class OwnCityFixture : public FakeGameServer,
                       public ShippedCatalogue,
                       public mainscreen::MainScreenFixture {
 protected:
  OwnCityFixture() {
    // The engine's own frames pump the fake transport, so after queuing a reply a test must step
    // the runtime before it checks the outcome. The hook keeps its own copy of the handle instead
    // of capturing the fixture.
    runtime.GetEngine().AddPhaseHook(engine::FramePhase::Pump, [wire = fake] { wire->Pump(); });
    // GoogleTest's ASSERT macros cannot be used in a constructor, so a failed load is recorded
    // here and the set-up carries on.
    EXPECT_TRUE(ReadCatalogue(runtime));
    resources = std::make_unique<game::ResourceManager>(builtin, catalogue);
    tables = std::make_unique<game::DataTableModule>();
    tables->LoadDataTable<game::City_building>("city_building");
    EXPECT_TRUE(runtime.RunUntil([&] { return tables->CurrentLoadProgress() >= 1.0f; }));
    game::GameUtility::SetSystemParams({{1, 1}, {3, 1}, {4, 5}});  // five cities
    game::PlayerDataController::SetTutorialProgress(
        static_cast<int32_t>(game::TutorialType::Completed));
    game::PlayerDataController::SetNowLevel(1);
    // With energy left, the dialog for too few coins offers the slot. PlayerReply also writes 5,
    // so a reply leaves this value as it is.
    game::PlayerDataController::SetEnergyCount(5);
    // Stored, not called: PlaceCity needs the map page, which exists only once the main screen is
    // being built.
    beforeStart = [this] { PlaceCity(); };
  }
  // Alerts still waiting are cleared through a static call, as they are not tied to this fixture
  // and could otherwise show up in the next test.
  ~OwnCityFixture() override { game::AlertPopup::ClearPending(); }

  // Must match the "City" object that PlaceCity creates under the map page; the land and row paths
  // are built on it.
  static constexpr const char* kCity = "Main/Tabs/Map/City";
  static std::string LandPath(int i) { return std::string(kCity) + "/Land" + std::to_string(i); }
  // StepButtonPath(2, true) gives "Main/Tabs/Map/City/Land2/Functions/Fix".
  static std::string StepButtonPath(int i, bool fix = false) {
    return LandPath(i) + "/Functions/" + (fix ? "Fix" : "LevelUp");
  }
  static std::string RowButtonPath(int i) {
    return std::string(kCity) + "/BuildList/Row" + std::to_string(i) + "/Action";
  }

  // The server's lands as the client last took them, then the play scene and the city's set-up.
  void Start(std::vector<game::LandData> lands, const std::string& cityIndex = "0") {
    auto list = std::make_shared<game::PlayerDataController::LandList>();
    for (int i = 0; i < 5; ++i) {
      // Lands the caller leaves out become empty ones whose house type is the index plus one.
      // Start({LandData(2, false, 3, 2)}) keeps land 2 at level 2 and fills in, for example, land
      // 3 as (3, false, 4, 0). Order in the argument does not matter, the first entry for an index
      // wins, and an index outside 0 to 4 is dropped.
      auto it = std::find_if(lands.begin(), lands.end(),
                             [i](const game::LandData& l) { return l.LandIndex == i; });
      list->push_back(it != lands.end() ? *it : game::LandData(i, false, i + 1, 0));
    }
    // Stored before the screen starts, because the city draws itself from these lands.
    game::PlayerDataController::SetLandDatas(list);
    StartMainScreen();
    // If starting the screen has already initialised the city, cityIndex has no effect. The index
    // counts from zero while the player's level counts from one: "1" goes with level 2.
    if (!city->IsInit)
      city->Initialize(cityIndex);
    runtime.StepFrames(1);
  }

  // After the first city is completed this prompt comes before the congratulation, so a test has
  // to tap it away first.
  static constexpr const char* kRatingOk = "Canvas/PopupGroup/RateGivingPopup/Box/OkButton";

  // A step through taps: the land opens its buttons, then its step button.
  void TapStep(int land, bool fix = false) {
    // The step buttons sit in a group that starts hidden, so the ground has to be tapped first. A
    // failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(input.Tap(LandPath(land) + "/Ground")) << input.LastError();
    ASSERT_TRUE(input.Tap(StepButtonPath(land, fix))) << input.LastError();
  }

  // A tap on a build-list row, the list shown in place (no dialog stack in between).
  void TapRow(int row) {
    buildList->GetGameObject().SetActive(true);
    ASSERT_TRUE(input.Tap(RowButtonPath(row))) << input.LastError();
  }

  // A reply as the server writes it, with its balances and the city.
  static std::string PlayerReply(int64_t coins, int32_t stars, int32_t cityLevel,
                                 const std::vector<game::LandData>& lands) {
    std::string land = "[";
    for (const game::LandData& l : lands) {
      // The text starts as "[", so a length above 1 means an entry is already there and a comma is
      // due. No lands give "[]", as for a city just completed.
      if (land.size() > 1)
        land += ",";
      // LandData(1, true, 2, 2) becomes {"landId":1,"buildingId":2,"level":2,"completed":true}:
      // completed but below level 4, which the client shows as a damaged house to fix.
      land += R"({"landId":)" + std::to_string(l.LandIndex) + R"(,"buildingId":)" +
              std::to_string(l.HouseType) + R"(,"level":)" + std::to_string(l.NowLevel) +
              R"(,"completed":)" + (l.IsFinish ? "true" : "false") + "}";
    }
    land += "]";
    return R"({"name":"P","coinCount":)" + std::to_string(coins) +
           R"(,"energyCount":5,"energyTime":1700000000000,"shieldCount":1,"starCount":)" +
           std::to_string(stars) + R"(,"city":{"cityLevel":)" + std::to_string(cityLevel) +
           R"(,"land":)" + land + R"(},"_id":"uid-1","facebookId":0})";
  }

  bool IsOpen(game::UIPageType type) const {
    const auto open = game::GameCore::UI()->OpenUITypes();
    return std::find(open.begin(), open.end(), type) != open.end();
  }
  // Null when the page found is missing or of another class, so check IsOpen first.
  game::AlertPopup* Alert() const {
    return dynamic_cast<game::AlertPopup*>(
        game::GameCore::UI()->GetUI(game::UIPageType::AlertPopup));
  }

  // Valid only after Start and for 0 to 4; the index is not checked.
  game::Land& LandOf(int i) const { return *city->_landArr[static_cast<size_t>(i)].Get(); }
  int64_t Coins() const { return game::PlayerDataController::CoinCount(); }
  int32_t Stars() const { return game::PlayerDataController::StarCount(); }
  // Reads the label on the top bar, not the stored count, so comparing it with Stars() reveals a
  // display that has fallen behind.
  std::string TopStars() const { return top->StarCountText()->GetText(); }

  // Not owned: these point to components that live in the scene.
  game::MyCityController* city = nullptr;
  game::BuildListPopup* buildList = nullptr;
  game::MyCityManager* manager = nullptr;

 private:
  // The Image gives the button an area that a tap can hit.
  static ui::Button& AddButton(engine::GameObject& parent, const char* name, render::Vector2 at,
                               render::Vector2 size) {
    engine::GameObject& object = ui::CreateUiObject(parent, name);
    ui::RectOf(object).SetAnchoredPosition(at);
    ui::RectOf(object).SetSizeDelta(size);
    object.AddComponent<ui::Image>();
    return object.AddComponent<ui::Button>();
  }
  // Pictures ignore raycasts, so they cannot take a tap meant for a button beneath them.
  static ui::Image& AddImage(engine::GameObject& parent, const char* name) {
    engine::GameObject& object = ui::CreateUiObject(parent, name);
    ui::Image& image = object.AddComponent<ui::Image>();
    image.SetRaycastTarget(false);
    return image;
  }

  void PlaceCity() {
    engine::GameObject& page = pages[2]->GetGameObject();
    engine::GameObject& managerObject = ui::CreateUiObject(page, "CityManager");
    manager = &managerObject.AddComponent<game::MyCityManager>();
    // One scaffold for each level short of complete, in level order: a house at level 2 shows
    // "scaffold_2".
    for (int level = 1; level <= 3; ++level)
      manager->BuildingImage.push_back(
          render::Sprite::CreateBlank("scaffold_" + std::to_string(level), 40, 40));
    engine::GameObject& cityObject = ui::CreateUiObject(page, "City");
    ui::RectOf(cityObject).Stretch();
    city = &cityObject.AddComponent<game::MyCityController>();
    city->_landGroup = &AddButton(cityObject, "Ground", {0, -250}, {360, 60});
    // Intact and damaged sprites alternate, so type t has its intact one at 2(t - 1) and the
    // damaged one right after: type 5 uses indexes 8 and 9.
    for (int t = 1; t <= 5; ++t) {
      city->_houseSprites.push_back(
          render::Sprite::CreateBlank("house_" + std::to_string(t), 60, 40));
      city->_houseSprites.push_back(
          render::Sprite::CreateBlank("house_" + std::to_string(t) + "_damaged", 60, 40));
    }
    for (int i = 0; i < 5; ++i) {
      engine::GameObject& landObject =
          ui::CreateUiObject(cityObject, ("Land" + std::to_string(i)).c_str());
      // The lands stand at x = -140, -70, 0, 70 and 140. At 64 wide they leave a gap of 6, so a
      // tap on one cannot land on its neighbour.
      ui::RectOf(landObject).SetAnchoredPosition({-140.0f + 70.0f * static_cast<float>(i), 0});
      ui::RectOf(landObject).SetSizeDelta({64, 200});
      game::Land& land = landObject.AddComponent<game::Land>();
      land.LandImage = &AddImage(landObject, "Highlight");
      land.BuildingImage = &AddImage(landObject, "Scaffold");
      land.HouseImage = &AddImage(landObject, "House");
      // One star for each of the four levels.
      for (int s = 0; s < 4; ++s)
        land.StarImages.emplace_back(&AddImage(landObject, ("Star" + std::to_string(s)).c_str()));
      land.LandButton = &AddButton(landObject, "Ground", {0, -60}, {60, 60});
      engine::GameObject& functions = ui::CreateUiObject(landObject, "Functions");
      land.FunctionGroup = &functions;
      land.LevelUpButton = &AddButton(functions, "LevelUp", {0, 40}, {60, 30});
      land.FixButton = &AddButton(functions, "Fix", {0, 80}, {60, 30});
      engine::GameObject& cost = ui::CreateUiObject(functions, "Cost");
      land.InteractCost = &cost.AddComponent<ui::TextLabel>();
      land.InteractCost->SetRaycastTarget(false);
      // Hidden until the land's ground is tapped, which is why TapStep taps twice.
      functions.SetActive(false);
      // Added in index order, since LandOf and the tests take the position in this array as the
      // land's index.
      city->_landArr.emplace_back(&land);
    }
    engine::GameObject& fix = ui::CreateUiObject(cityObject, "FixGroup");
    fix.SetActive(false);
    city->_fixGroup = &fix;
    engine::GameObject& hint = ui::CreateUiObject(cityObject, "Hint");
    city->_buildHintObj = &hint;
    ui::RectOf(hint).SetAnchoredPosition({140, 290});
    city->_buildHintCountText = &ui::CreateUiObject(hint, "Count").AddComponent<ui::TextLabel>();
    city->_buildHintCountText->SetRaycastTarget(false);
    city->_buildListButton = &AddButton(cityObject, "BuildListButton", {140, 250}, {60, 40});

    // The list's rows stand in the scene here; the page itself opens through the dialog stack.
    engine::GameObject& listObject = ui::CreateUiObject(cityObject, "BuildList");
    // Together with the offset of -30 below, this puts the row buttons at y = 170, well clear of
    // the Fix buttons at 80 in the same columns.
    ui::RectOf(listObject).SetAnchoredPosition({0, 200});
    buildList = &listObject.AddComponent<game::BuildListPopup>();
    for (int i = 0; i < 5; ++i) {
      engine::GameObject& rowObject =
          ui::CreateUiObject(listObject, ("Row" + std::to_string(i)).c_str());
      ui::RectOf(rowObject).SetAnchoredPosition({-140.0f + 70.0f * static_cast<float>(i), 0});
      game::BuildList& row = rowObject.AddComponent<game::BuildList>();
      row.HouseImage = &AddImage(rowObject, "House");
      row.Price = &ui::CreateUiObject(rowObject, "Price").AddComponent<ui::TextLabel>();
      row.Price->SetRaycastTarget(false);
      ui::Button& action = AddButton(rowObject, "Action", {0, -30}, {60, 24});
      // The label lies over the button, so it must let taps through.
      ui::CreateUiObject(action.GetGameObject(), "Label")
          .AddComponent<ui::TextLabel>()
          .SetRaycastTarget(false);
      row.ActionButton = &action;
      for (int s = 0; s < 4; ++s)
        row.StarImages.emplace_back(&AddImage(rowObject, ("Star" + std::to_string(s)).c_str()));
      // Row i stands for land i, so this order has to follow that of the lands.
      buildList->BuildLists.emplace_back(&row);
    }
    // The city and the manager get the same list, so both work on the rows that the tests tap.
    city->BuildListPopupScript = buildList;
    manager->BuildListPopupScript = buildList;
    manager->MyCities.emplace_back(city);
  }

  // Declared before the resource manager that is built from it, so it is destroyed after it.
  assets::BuiltinResources builtin;
  std::unique_ptr<game::ResourceManager> resources;
  std::unique_ptr<game::DataTableModule> tables;
};

}  // namespace owncity
