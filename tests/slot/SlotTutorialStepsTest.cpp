/*
 * Looks up the markers of the slot tab and the spin button, checks that they sit on the right
 * objects and calls their actions directly, without an overlay or a state machine. A subscriber
 * counts tutorial events, which lets the test tell the spin's tap, which raises none, from the end
 * of the slide or the spin, which raises one.
 */
#include <gtest/gtest.h>

#include "src/slot/SlotTabPage.h"
#include "src/tutorial/TutorialStepBase.h"
#include "tests/slot/SlotPageFixture.h"

// The slot part of the tutorial finds the slot tab and the spin button by their steps, and
// works them through their markers as the overlay forwards the player's taps.
namespace slotpage {
namespace {

using game::TutorialStep;
using game::TutorialStepBase;
using game::TutorialType;

class SlotTutorialStepsTest : public SlotPageFixture {
 protected:
  // The registry is static and outlives a single test, so it is emptied before the screen starts
  // and again afterwards; otherwise a lookup could find a marker from another test's scene.
  SlotTutorialStepsTest() { TutorialStepBase::ResetRegistryForTests(); }
  ~SlotTutorialStepsTest() override { TutorialStepBase::ResetRegistryForTests(); }

  static TutorialStepBase* Step(TutorialStep step) {
    return TutorialStepBase::Find(TutorialType::SlotMachine, step);
  }
  void CountTutorialEvents() {
    game::GameCore::Event()->Subscribe(game::EventType::Tutorial,
                                       game::EventModule::EventHandle::FromFunction(
                                           [this](const game::EventArgs&) { ++tutorialEvents; }),
                                       false);
  }
  int tutorialEvents = 0;
};

TEST_F(SlotTutorialStepsTest, TheSlotTabAndTheSpinButtonPlayTheirPartsFromTheirSteps) {
  StartMainScreen();
  tutorial->InTutorial = true;
  game::PlayerDataController::SetEnergyCount(8);
  CountTutorialEvents();

  TutorialStepBase* tab = Step(TutorialStep::Step1);
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(&tab->GetGameObject(), &bar->GoSlotPageButton()->GetGameObject());
  ASSERT_NE(tab->GetImageComponent(), nullptr);
  EXPECT_EQ(tab->GetImageComponent()->GetGameObject().GetName(), "Icon")
      << "the highlight shows the tab's icon, not its background";
  tab->GetAction()();
  // Longer than the 0.3 s slide, whose end raises the event.
  runtime.Step(400);
  EXPECT_EQ(tabs->CurrentTabPageIndex, 3);
  EXPECT_EQ(tutorialEvents, 1) << "the slide from the map onto the slot";

  TutorialStepBase* spin = Step(TutorialStep::Step2);
  ASSERT_NE(spin, nullptr);
  EXPECT_EQ(&spin->GetGameObject(), &button->GetGameObject());
  // The result is set up before the action runs, because the action starts the spin.
  page->SetupTutorialSpin("TwoCoinBag", 0);
  spin->GetAction()();
  runtime.StepFrames(1);
  EXPECT_EQ(game::PlayerDataController::EnergyCount(), 7);
  EXPECT_EQ(tutorialEvents, 1) << "the tap alone ends nothing";
  // The counter is not reset after the slide, so the spin's own event brings it from 1 to 2.
  runtime.Step(8000);
  EXPECT_EQ(tutorialEvents, 2) << "the spin's end";
}

}  // namespace
}  // namespace slotpage
