/*
 * Ties the tutorial's first-building markers to the real buttons of the shipped first city. One
 * test plays the steps: it looks a marker up by tutorial type and step, compares its object with
 * the button on screen, then calls the marker's action and lets time run until the list opens or
 * the house stands. The other reads the city templates straight from the catalogue and counts
 * their markers without starting a view. Lookups go through a static registry, which the fixture
 * resets around each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "src/tutorial/TutorialStepBase.h"
#include "tests/city/ShippedCityFixture.h"

// The first-building part of the tutorial finds the first city's build-list button and the
// build list's entry of land 3's house by their steps, and works them through their markers.
namespace owncity {
namespace {

using game::PlayerDataController;
using game::TutorialStep;
using game::TutorialStepBase;
using game::TutorialType;

class OwnCityTutorialStepsTest : public ShippedCityFixture {
 protected:
  // Runs after the base constructor has read the city template and before Start places the view,
  // so entries left by an earlier test cannot answer a lookup here.
  OwnCityTutorialStepsTest() { TutorialStepBase::ResetRegistryForTests(); }
  // A derived destructor runs before its bases', so the registry is emptied while the scene's
  // objects still exist.
  ~OwnCityTutorialStepsTest() override { TutorialStepBase::ResetRegistryForTests(); }

  // A step without a registered marker comes back as null, so callers assert on the result before
  // they dereference it.
  static TutorialStepBase* Step(TutorialStep step) {
    return TutorialStepBase::Find(TutorialType::CreateFirstBuilding, step);
  }
};

TEST_F(OwnCityTutorialStepsTest, TheBuildListButtonAndLand3sEntryBuildTheFirstHouse) {
  PlayerDataController::SetTutorialProgress(static_cast<int32_t>(TutorialType::None));
  // Exactly the price of land 3's first build, so a final balance of 0 shows that it was paid
  // once.
  PlayerDataController::SetCoinCount(kPrices[3][0]);
  PlayerDataController::SetStarCount(0);
  int tutorialEvents = 0;
  // The init-capture copies the fixture's placing hook before the assignment replaces it; a
  // reference to beforeStart would make the lambda call itself.
  beforeStart = [this, placeCity = beforeStart] {
    placeCity();
    tutorial->InTutorial = true;
  };
  Start({});
  // Subscribed after Start, so events raised while the scene is set up are not counted.
  game::GameCore::Event()->Subscribe(game::EventType::Tutorial,
                                     game::EventModule::EventHandle::FromFunction(
                                         [&](const game::EventArgs&) { ++tutorialEvents; }),
                                     false);

  TutorialStepBase* button = Step(TutorialStep::Step2);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(&button->GetGameObject(), &city->_buildListButton->GetGameObject());
  EXPECT_TRUE(button->GetGameObject().ActiveInHierarchy());
  button->GetAction()();
  runtime.Step(400);
  ASSERT_TRUE(IsOpen(game::UIPageType::BuildListPopup));
  EXPECT_EQ(tutorialEvents, 1) << "the list's opening ends the button's wait";

  TutorialStepBase* entry = Step(TutorialStep::Step3);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(&entry->GetGameObject(), &buildList->Row(3)->ActionButton->GetGameObject());
  for (int row = 0; row < 5; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(buildList->Row(row)->GetGameObject().GetComponentInChildren<TutorialStepBase>(true) !=
                  nullptr,
              row == 3)
        << "only land 3's entry is marked";
  }
  entry->GetAction()();
  runtime.Step(600);
  EXPECT_EQ(LandOf(3).NowLevel, 1);
  EXPECT_EQ(PlayerDataController::CoinCount(), 0);
  // Land ids count from 0 and house types from 1, so land 3 holds house type 4.
  EXPECT_EQ(PlayerDataController::GetLandHouseType("0", "3"), 4);
  EXPECT_EQ(fake->Count(), 0u) << "the tutorial's build asks no server";
}

// Only the first city carries the button's step: a later city's view, loaded on the map
// after it, must not take it.
TEST_F(OwnCityTutorialStepsTest, OnlyTheFirstCitysViewMarksItsBuildListButton) {
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    auto load = catalogue->LoadAssetAsync(std::to_string(i) + "_MyCity");
    ASSERT_TRUE(runtime.RunUntil([&] { return load->IsDone(); }));
    auto asset = std::dynamic_pointer_cast<assets::TextAsset>(load->Result());
    ASSERT_NE(asset, nullptr) << load->Error();
    std::optional<engine::Prefab> view =
        game::PageTemplates::FromText("Catalogue/" + std::to_string(i) + "_MyCity", asset->Text());
    ASSERT_TRUE(view.has_value());
    engine::Scene& scene = runtime.GetEngine().Scenes().CreateScene("View" + std::to_string(i));
    engine::GameObject& shelf = scene.CreateGameObject("Shelf");
    shelf.SetActive(false);  // built, not started
    engine::GameObject& object = engine::Instantiate(*view, shelf);
    // The search must include inactive objects, because nothing below the switched-off shelf is
    // active.
    const auto markers = object.GetComponentsInChildren<TutorialStepBase>(true);
    if (i != 0) {
      EXPECT_TRUE(markers.empty());
      continue;
    }
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0]->GetGameObject().GetName(), "BuildListButton");
    EXPECT_EQ(markers[0]->m_tutorialType, TutorialType::CreateFirstBuilding);
    EXPECT_EQ(markers[0]->m_step, TutorialStep::Step2);
  }
}

}  // namespace
}  // namespace owncity
