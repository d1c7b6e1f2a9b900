/*
 * Opens three target city views in turn and checks which land button holds the registered marker
 * for a tutorial step, then runs those markers' actions through two attacks and a raid. The
 * fixture loads two more city templates and places them beside the base fixture's city in the hook
 * that runs before start, so a test calls Start() before OpenView(). Markers are looked up by
 * tutorial type and step alone, and the views share some steps, so the answer depends on the view
 * opened last.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "src/tutorial/TutorialStepBase.h"
#include "tests/city/TargetCityFixture.h"

// The tutorial's slot part points at land buttons of the three made-up cities by step; the
// views all stay loaded, so each must hold its steps whenever it is the one open.
namespace targetcity {
namespace {

using game::TutorialStep;
using game::TutorialStepBase;
using game::TutorialType;

class TargetCityTutorialStepsTest : public TargetCityFixture {
 protected:
  TargetCityTutorialStepsTest() {
    // The registry is static and outlives a test, so it is emptied here and again in the
    // destructor to keep one test's markers out of the next.
    TutorialStepBase::ResetRegistryForTests();
    for (int i = 1; i < 3; ++i) {
      auto load = catalogue->LoadAssetAsync(std::to_string(i) + "_FriendCity");
      EXPECT_TRUE(runtime.RunUntil([&] { return load->IsDone(); }));
      auto asset = std::dynamic_pointer_cast<assets::TextAsset>(load->Result());
      EXPECT_NE(asset, nullptr) << load->Error();
      // A constructor cannot use ASSERT macros, so a failed load leaves the entry empty and
      // PlaceMoreViews stops on it later.
      if (asset)
        morePrefabs[i] = game::PageTemplates::FromText(
            "Catalogue/" + std::to_string(i) + "_FriendCity", asset->Text());
    }
    // The init-capture copies the earlier hook before the assignment replaces it. It must run
    // first, because PlaceMoreViews reads the city and manager.
    beforeStart = [this, placeFirst = beforeStart] {
      placeFirst();
      PlaceMoreViews();
    };
  }
  ~TargetCityTutorialStepsTest() override { TutorialStepBase::ResetRegistryForTests(); }

  void OpenView(int index, Type type) {
    views[index]->InteractFriendCityPage(type);
    runtime.StepFrames(1);
  }
  static engine::GameObject* ActionOf(game::FriendCityController* view, int land) {
    return &view->_landArr[static_cast<size_t>(land)]->ActionButton->GetGameObject();
  }
  // The registered marker of a slot-part step lies on that view's land button, which shows.
  void ExpectStepOn(TutorialStep step, int view, int land) {
    SCOPED_TRACE("view " + std::to_string(view) + ", land " + std::to_string(land));
    TutorialStepBase* marker = TutorialStepBase::Find(TutorialType::SlotMachine, step);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(&marker->GetGameObject(), ActionOf(views[view], land));
    EXPECT_TRUE(marker->GetGameObject().ActiveInHierarchy());
  }

  std::array<std::optional<engine::Prefab>, 3> morePrefabs;
  std::array<game::FriendCityController*, 3> views{};

 private:
  void PlaceMoreViews() {
    views[0] = city;
    for (int i = 1; i < 3; ++i) {
      ASSERT_TRUE(morePrefabs[i].has_value());
      engine::GameObject& view = engine::Instantiate(*morePrefabs[i], manager->GetGameObject());
      view.SetAsFirstSibling();
      // Stays hidden until a test opens it, so only the opened view should pass the active check
      // in ExpectStepOn.
      view.SetActive(false);
      views[i] = view.GetComponent<game::FriendCityController>();
      ASSERT_NE(views[i], nullptr);
      // The ID, the template's number and the manager's slot all use the same index: view 1 comes
      // from "1_FriendCity" and sits in slot 1.
      views[i]->CityID = std::to_string(i);
      manager->FriendCityControllers[i] = views[i];
    }
  }
};

TEST_F(TargetCityTutorialStepsTest, EachMadeUpCityHoldsItsLandStepsWhileItIsOpen) {
  Start();
  OpenView(0, Type::TutorialAttack);
  ExpectStepOn(TutorialStep::Step3, 0, 3);
  OpenView(1, Type::TutorialAttack2);
  ExpectStepOn(TutorialStep::Step5, 1, 1);
  OpenView(2, Type::TutorialRaid);
  // Step5 was on view 1's land 1 a moment ago; the same lookup must now give view 2's land 1.
  ExpectStepOn(TutorialStep::Step5, 2, 1);
  ExpectStepOn(TutorialStep::Step3, 2, 3);
  ExpectStepOn(TutorialStep::Step6, 2, 4);
  // Opened again after the raid's view took its steps, the first city takes them back.
  OpenView(0, Type::TutorialAttack);
  ExpectStepOn(TutorialStep::Step3, 0, 3);
  OpenView(1, Type::TutorialAttack2);
  ExpectStepOn(TutorialStep::Step5, 1, 1);
}

TEST_F(TargetCityTutorialStepsTest, TheStepsPlayEachShowAndTheReturnStepLeavesTheCity) {
  Start();
  int tutorialEvents = 0;
  game::GameCore::Event()->Subscribe(game::EventType::Tutorial,
                                     game::EventModule::EventHandle::FromFunction(
                                         [&](const game::EventArgs&) { ++tutorialEvents; }),
                                     false);
  auto act = [](TutorialStep step) {
    TutorialStepBase* marker = TutorialStepBase::Find(TutorialType::SlotMachine, step);
    ASSERT_NE(marker, nullptr);
    ASSERT_TRUE(marker->GetAction());
    marker->GetAction()();
  };
  auto leave = [&] {
    TutorialStepBase* back = TutorialStepBase::Find(TutorialType::SlotMachine, TutorialStep::Step4);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(&back->GetGameObject(), &manager->BottomConfirmButton->GetGameObject());
    EXPECT_TRUE(back->GetGameObject().ActiveInHierarchy());
    // Cleared first, so that a true value afterwards can only come from the return step.
    manager->IsInteractFinish = false;
    act(TutorialStep::Step4);
    runtime.Step(1200);
    EXPECT_TRUE(manager->IsInteractFinish);
  };

  OpenView(0, Type::TutorialAttack);
  act(TutorialStep::Step3);
  runtime.Step(4200);
  EXPECT_EQ(tutorialEvents, 1);
  leave();

  OpenView(1, Type::TutorialAttack2);
  act(TutorialStep::Step5);
  runtime.Step(4200);
  EXPECT_EQ(tutorialEvents, 2);
  EXPECT_EQ(views[1]->_attackLandIndex, 1);
  leave();

  OpenView(2, Type::TutorialRaid);
  const std::array<std::pair<TutorialStep, int>, 3> digs{
      {{TutorialStep::Step5, 1}, {TutorialStep::Step3, 3}, {TutorialStep::Step6, 4}}};
  for (const auto& [step, land] : digs) {
    SCOPED_TRACE(land);
    act(step);
    // Checked before time advances: the action itself marks the land as raided.
    EXPECT_TRUE(views[2]->_landArr[static_cast<size_t>(land)]->IsRaided);
    runtime.Step(2900);
  }
  // Two attacks gave one event each and the three digs add one each: 2 + 3 = 5.
  EXPECT_EQ(tutorialEvents, 5);
  EXPECT_EQ(ResultText(), "You won 300,000 coins!");
  leave();
}

}  // namespace
}  // namespace targetcity
