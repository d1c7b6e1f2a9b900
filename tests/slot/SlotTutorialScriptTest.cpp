/*
 * Plays the slot tutorial script in a state machine over simulated time and checks its step
 * number, the energy left, the chosen results and the logged events. The constructor extends the
 * fixture's start hook so that the overlay exists by the time the test opens it. The test then
 * builds the script, starts the machine, and after each press of the hint's button steps the
 * runtime until the machine has moved on.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Task.h"
#include "src/framework/FiniteStateMachine.h"
#include "src/slot/SlotController.h"
#include "src/startup/GameScenes.h"
#include "src/tutorial/SlotMachineScript.h"
#include "src/tutorial/TutorialController.h"
#include "src/tutorial/TutorialScript.h"
#include "src/tutorial/TutorialStepBase.h"
#include "src/tutorial/TutorialUI.h"
#include "tests/slot/SlotPageFixture.h"

// The slot part of the tutorial on the real slot page, tab bar and overlay, up to the first
// attack's spin: the tab's slide and each spin's end, not the taps, move the script on, and
// each spin lands on its scripted result.
namespace slotpage {
namespace {

class SlotTutorialScriptTest : public SlotPageFixture {
 protected:
  SlotTutorialScriptTest() {
    game::TutorialStepBase::ResetRegistryForTests();
    // The capture copies the fixture's own hook before the member is overwritten. Calling the
    // member from inside the new hook instead would make it call itself without end.
    beforeStart = [this, placePage = beforeStart] {
      placePage();
      overlay = game::GameScenes::CreateTutorialOverlay(*root->GetScene());
      tutorial->m_tutorialUI = overlay;
    };
  }
  ~SlotTutorialScriptTest() override { game::TutorialStepBase::ResetRegistryForTests(); }

  // Takes the first parameter's value of each tutorial event, in recorded order. Events without
  // parameters are skipped, since front() on an empty list is undefined.
  std::vector<std::string> LoggedSteps() const {
    std::vector<std::string> steps;
    for (const auto& event : game::FirebaseManager::RecordedEvents())
      if (event.name == game::TutorialController::TUTORIAL && !event.parameters.empty())
        steps.push_back(event.parameters.front().second);
    return steps;
  }
  void TapTheHint() {
    ASSERT_TRUE(overlay->IsHintShown());
    overlay->m_interactButton->onClick.Invoke();
  }

  game::TutorialUI* overlay = nullptr;
};

TEST_F(SlotTutorialScriptTest, TheSlotTabAndEachSpinEndOnTheGamesEventWithTheScriptedResult) {
  StartMainScreen();
  tutorial->InTutorial = true;
  game::PlayerDataController::SetEnergyCount(8);
  overlay->OpenTutorial();
  auto machine = std::make_unique<game::FiniteStateMachine>();
  machine->CreateFSM();
  auto script = game::TutorialScript::Create(tutorial->Controller(), *machine,
                                             game::TutorialType::SlotMachine);
  game::SlotMachineScript::Enqueue(*script, false);
  engine::Task<> run = machine->StartFSM();
  runtime.StepFrames(2);

  TapTheHint();  // the slot tab
  runtime.StepFrames(2);
  EXPECT_EQ(machine->CurrentStep(), 1) << "the slide has not ended";
  runtime.Step(500);
  EXPECT_EQ(tabs->CurrentTabPageIndex, 3);
  ASSERT_EQ(machine->CurrentStep(), 2);

  struct Spin {
    const char* condition;
    const char* log;
  };
  const Spin spins[] = {{"TwoCoinBag", "Spin_1"}, {"CoinBag", "Spin_2"}, {"Coin", "Spin_3"}};
  for (const Spin& spin : spins) {
    SCOPED_TRACE(spin.log);
    // Kept before the tap because each spin must raise it by exactly one: 2 to 3, 3 to 4, then 4
    // to 5.
    const int state = machine->CurrentStep();
    TapTheHint();
    runtime.Step(200);
    EXPECT_EQ(slot->CurrentSlotCondition(), spin.condition);
    EXPECT_EQ(LoggedSteps().back(), spin.log);
    EXPECT_EQ(machine->CurrentStep(), state) << "the spin button's tap ends nothing";
    // Polls in 100 ms steps for up to 15 s and stops at the first change, so spins of different
    // lengths share one limit.
    for (int ms = 0; ms < 15000 && machine->CurrentStep() == state; ms += 100)
      runtime.Step(100);
    EXPECT_EQ(machine->CurrentStep(), state + 1) << "the spin's end ends the state";
  }
  // Three spins at one energy each: 8 - 3 = 5.
  EXPECT_EQ(game::PlayerDataController::EnergyCount(), 5);
  EXPECT_EQ(LoggedSteps(),
            (std::vector<std::string>{"Clicked_Slot_Tab", "Spin_1", "Spin_2", "Spin_3"}));
  machine->ForceStopFSM();
}

}  // namespace
}  // namespace slotpage
