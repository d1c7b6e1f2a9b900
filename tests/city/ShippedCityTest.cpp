/*
 * Plays the shipped first city from the player's side: lands, rows and buttons are tapped by their
 * scene paths, and the results are read from sprites, labels, coins and the bodies of the requests
 * sent to a fake server. Start takes the lands the server reports and brings up the scene; player
 * data such as coins is set before it. Time moves on only through the runtime's steps, in
 * milliseconds, so a check placed before a step sees what the tap did at once. The last test
 * leaves the play flow and walks through the views of ten cities.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/city/ShippedCityFixture.h"

namespace owncity {
namespace {

using game::LandData;
using game::PlayerDataController;
using game::UIPageType;

class ShippedCityTest : public ShippedCityFixture {
 protected:
  // Valid only after Start has placed the build list; the row is dereferenced without a check.
  game::BuildList& Row(int i) const { return *buildList->Row(i); }
  std::string RowLabel(int i) const { return Row(i).ActionLabel()->GetText(); }
};

// The view the map loads by its catalogue key builds and upgrades through its own buttons and
// through the build list, which opens as a page of the dialog stack.
TEST_F(ShippedCityTest, TheShippedViewBuildsThroughItsLandsAndItsBuildList) {
  PlayerDataController::SetCoinCount(200000);
  PlayerDataController::SetStarCount(0);
  Start({});
  ASSERT_EQ(city->_landArr.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(Shown(LandOf(i).HouseImage.Get())) << "an empty land has no house";
    EXPECT_FALSE(Shown(LandOf(i).BuildingImage.Get()));
    EXPECT_FALSE(Shown(LandOf(i).FunctionGroup.Get()));
    ASSERT_EQ(LandOf(i).StarImages.size(), 4u);
    EXPECT_EQ(RowLabel(i), "Build");
  }
  EXPECT_TRUE(Shown(city->_buildListButton.Get()));
  EXPECT_TRUE(Shown(city->_buildHintObj.Get()));
  EXPECT_EQ(city->_buildHintCountText->GetText(), "5") << "every first build is affordable";

  TapShippedStep(0);
  ASSERT_EQ(fake->Count(), 1u);
  // The level sent is the one the step starts from, and the building id is the land id plus one:
  // land 0 asks for building 1.
  EXPECT_EQ(fake->Request(0).body, R"({"landId":0,"level":0,"buildingId":1})");
  // Checked before the reply is given: the price is taken, the scaffold drawn and the next cost
  // shown as soon as the land is tapped.
  EXPECT_EQ(Coins(), 200000 - kPrices[0][0]);
  EXPECT_EQ(SpriteName(LandOf(0).BuildingImage), "scaffold_1");
  EXPECT_TRUE(Shown(LandOf(0).StarImages[0].Get()));
  EXPECT_FALSE(Shown(LandOf(0).StarImages[1].Get()));
  EXPECT_EQ(LandOf(0).InteractCost->GetText(), "40,000");
  // The reply confirms what the client already shows: coins less the first price, and land 0
  // unfinished with house type 1 at level 1.
  fake->Reply(0, 200, PlayerReply(200000 - kPrices[0][0], 1, 1, {LandData(0, false, 1, 1)}));
  runtime.Step(1500);

  ASSERT_TRUE(input.Tap(CityRoot() + "/BuildListButton")) << input.LastError();
  runtime.Step(400);
  ASSERT_TRUE(IsOpen(UIPageType::BuildListPopup));
  EXPECT_EQ(RowLabel(0), "Upgrade");
  EXPECT_EQ(Row(0).Price->GetText(), "40,000");
  EXPECT_TRUE(Shown(Row(0).StarImages[0].Get()));
  EXPECT_EQ(SpriteName(Row(0).HouseImage), "house_1_1");
  const ui::Vector2 picture = ui::RectOf(Row(0).HouseImage->GetGameObject()).GetSizeDelta();
  EXPECT_FLOAT_EQ(picture.y, 55.0f);
  // The height is fixed at 55 and the width follows the picture's own 88 by 80, which gives 60.5.
  EXPECT_FLOAT_EQ(picture.x, 55.0f * 88.0f / 80.0f) << "the picture keeps its proportions";
  EXPECT_EQ(RowLabel(1), "Build");
  EXPECT_EQ(Row(1).Price->GetText(), "30,000");

  ASSERT_TRUE(input.Tap(RowPath(1) + "/Action")) << input.LastError();
  runtime.Step(600);
  EXPECT_FALSE(IsOpen(UIPageType::BuildListPopup)) << "a row's step closes the list";
  ASSERT_EQ(fake->Count(), 2u);
  EXPECT_EQ(fake->Request(1).body, R"({"landId":1,"level":0,"buildingId":2})");
  // Both first builds are paid by now, the second again without waiting for its reply.
  EXPECT_EQ(Coins(), 200000 - kPrices[0][0] - kPrices[1][0]);
}

// Complete, damaged and unfinished houses each show their own picture of this city, and a
// repair through the land's own repair button shows the repair group for its first 0.7 s.
TEST_F(ShippedCityTest, EachHouseShowsItsCitysPictureForItsState) {
  PlayerDataController::SetCoinCount(100000);
  // The arguments are land id, finished flag, house type and level. Land 0 is whole at level 4,
  // land 1 is finished but damaged at level 2, and land 2 is still under its scaffold.
  Start({LandData(0, true, 1, 4), LandData(1, true, 2, 2), LandData(2, false, 3, 3)});
  EXPECT_EQ(SpriteName(LandOf(0).HouseImage), "house_1_1");
  EXPECT_EQ(SpriteName(LandOf(1).HouseImage), "house_1_2_damaged");
  EXPECT_TRUE(Shown(LandOf(2).BuildingImage.Get()));
  EXPECT_EQ(SpriteName(LandOf(2).BuildingImage), "scaffold_3");
  EXPECT_FALSE(Shown(LandOf(2).HouseImage.Get()));
  EXPECT_FALSE(Shown(LandOf(1).FrontSmoke1.Get()));
  EXPECT_TRUE(Shown(LandOf(1).FrontSmoke2.Get())) << "level 2 smokes in front";
  EXPECT_FALSE(Shown(LandOf(1).BackLargeSmoke.Get()));
  EXPECT_EQ(RowLabel(0), "Complete");
  EXPECT_EQ(RowLabel(1), "Repair");
  EXPECT_EQ(Row(1).Price->GetText(), "45,000");

  TapShippedStep(1, true);
  // A repair costs half of what kPrices holds for the level it starts from, here land 1 at level
  // 2, and is taken at the tap.
  EXPECT_EQ(Coins(), 100000 - kPrices[1][2] / 2);
  EXPECT_TRUE(Shown(city->_fixGroup.Get()));
  // 800 ms is just past the 0.7 s for which the repair group shows.
  runtime.Step(800);
  EXPECT_FALSE(Shown(city->_fixGroup.Get()));
  runtime.Step(2000);
  EXPECT_EQ(SpriteName(LandOf(1).HouseImage), "house_1_2_damaged") << "level 3 is still damaged";
  // One repair raises the level by one, from 2 to 3, and a finished house is drawn whole only at
  // level 4.
  EXPECT_EQ(LandOf(1).NowLevel, 3);
}

// A view set up in the frame its template is built draws before its pictures have loaded;
// they are drawn when they arrive.
TEST_F(ShippedCityTest, PicturesThatArriveAfterTheSetUpAreDrawn) {
  // Has to be set before Start, because the placing hook reads it right after it has instantiated
  // the view.
  initializeWhenPlaced = true;
  Start({LandData(0, true, 1, 4), LandData(3, true, 4, 1)});
  ASSERT_TRUE(city->IsInit);
  // SpriteName gives "(none)" while an image has no sprite, so a picture that arrived but was not
  // drawn fails here by name.
  EXPECT_EQ(SpriteName(LandOf(0).HouseImage), "house_1_1");
  EXPECT_EQ(SpriteName(LandOf(3).HouseImage), "house_1_4_damaged");
  // Land 2 is absent from the server's list, yet its row shows the undamaged picture of house type
  // 3.
  EXPECT_EQ(SpriteName(Row(2).HouseImage), "house_1_3");
  // This picture is 88 by 96, so the width is about 50.4. The sizing must therefore run again when
  // the late picture arrives, since it needs the picture's proportions.
  EXPECT_FLOAT_EQ(ui::RectOf(Row(2).HouseImage->GetGameObject()).GetSizeDelta().x,
                  55.0f * 88.0f / 96.0f);
}

// Land buttons moved to a layer above every land keep their place on screen and still step.
TEST_F(ShippedCityTest, LandButtonsMovedAboveTheLandsKeepTheirPlaceAndStillStep) {
  PlayerDataController::SetCoinCount(100000);
  engine::GameObject* layer = nullptr;
  // A copy of the fixture's hook, taken before beforeStart is replaced. The new hook refers to
  // this copy and to layer, which both live until the test ends.
  const auto place = beforeStart;
  beforeStart = [&] {
    place();
    // The layer can be made only after place() has run, because city is null until the view is
    // placed.
    layer = &ui::CreateUiObject(city->GetGameObject(), "LandButtons");
    ui::RectOf(*layer).Stretch();
    city->_landButtonTransform = layer;
  };
  Start({});
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    engine::GameObject& group = *LandOf(i).FunctionGroup.Get();
    EXPECT_EQ(group.GetParent(), layer);
    const ui::Vector2 land = ui::RectOf(LandOf(i).GetGameObject()).GetWorldPosition();
    const ui::Vector2 at = ui::RectOf(group).GetWorldPosition();
    EXPECT_NEAR(at.x, land.x, 0.01f);
    // The buttons sit 62 units above their land's position, and moving them to another parent must
    // keep that world position.
    EXPECT_NEAR(at.y, land.y + 62.0f, 0.01f);
  }
  ASSERT_TRUE(input.Tap(LandPath(2) + "/Ground")) << input.LastError();
  EXPECT_TRUE(Shown(LandOf(2).FunctionGroup.Get()));
  // Tapped by object, since the group has left the land and the path under LandPath no longer
  // leads to it.
  ASSERT_TRUE(input.Tap(LandOf(2).LevelUpButton->GetGameObject())) << input.LastError();
  ASSERT_EQ(fake->Count(), 1u);
  EXPECT_EQ(fake->Request(0).body, R"({"landId":2,"level":0,"buildingId":3})");
}

// An earlier city is drawn complete from its own pictures, with nothing to build.
TEST_F(ShippedCityTest, APastCityShowsEveryHouseCompleteAndNothingToBuild) {
  // The placed view is city 0, which belongs to level 1, so a player at level 2 has already
  // finished it.
  PlayerDataController::SetNowLevel(2);
  // No lands are reported at all: the finished houses must follow from the player's level alone.
  Start({});
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(SpriteName(LandOf(i).HouseImage), "house_1_" + std::to_string(i + 1));
    EXPECT_FALSE(Shown(LandOf(i).StarImages[0].Get()));
    EXPECT_FALSE(Shown(LandOf(i).FunctionGroup.Get()));
  }
  EXPECT_FALSE(Shown(city->_buildListButton.Get()));
  EXPECT_FALSE(Shown(city->_buildHintObj.Get()));
  // The tap itself still lands on the ground; what must not happen is that the step buttons open.
  ASSERT_TRUE(input.Tap(LandPath(2) + "/Ground")) << input.LastError();
  EXPECT_FALSE(Shown(LandOf(2).FunctionGroup.Get()));
}

// Every city's view is in the catalogue, builds, and names its own city and pictures.
TEST_F(ShippedCityTest, EveryCitysViewLoadsWithItsNameAndPictures) {
  // Builds the scene without starting the first city's play, which is enough to supply the root
  // that the views are placed under.
  BuildGameScene();
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    const std::string address = std::to_string(i) + "_MyCity";
    auto load = catalogue->LoadAssetAsync(address);
    ASSERT_TRUE(runtime.RunUntil([&] { return load->IsDone(); }));
    auto text = std::dynamic_pointer_cast<assets::TextAsset>(load->Result());
    ASSERT_NE(text, nullptr) << load->Error();
    auto prefab = game::PageTemplates::FromText("Catalogue/" + address, text->Text());
    ASSERT_TRUE(prefab.has_value());
    engine::GameObject& view = engine::Instantiate(*prefab, *root);
    auto* controller = view.GetComponent<game::MyCityController>();
    ASSERT_NE(controller, nullptr);
    ASSERT_EQ(controller->_landArr.size(), 5u);
    for (const auto& land : controller->_landArr)
      EXPECT_TRUE(land) << "every land is wired";
    // Catalogue addresses count from 0 while pictures and titles count from 1: "3_MyCity" carries
    // house_4_1 and the title of "^city_4".
    const std::string city = std::to_string(i + 1);
    // Five houses with a whole and a damaged picture each make ten addresses, from house 1 whole
    // at index 0 to house 5 damaged at index 9.
    ASSERT_EQ(controller->HouseSpriteAddresses().size(), 10u);
    EXPECT_EQ(controller->HouseSpriteAddresses()[0], "house_" + city + "_1");
    EXPECT_EQ(controller->HouseSpriteAddresses()[9], "house_" + city + "_5_damaged");
    // Compared with the translated value, so a title left as its raw key fails unless the language
    // file lacks that key.
    EXPECT_EQ(view.FindChild("Title/Label")->GetComponent<ui::TextLabel>()->GetText(),
              game::I18N::instance()->getValue("^city_" + city));
  }
}

}  // namespace
}  // namespace owncity
