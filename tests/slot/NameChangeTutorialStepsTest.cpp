/*
 * Checks that tutorial steps find the right buttons and that listeners on them fire at the right
 * moment. Steps are looked up by type and number in a shared registry, which pages fill as they
 * come up, so a page must be open before its step is asked for. Game events and button presses
 * write to one log, and comparing that log proves their order as well as their number.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/framework/ui/AlertPopup.h"
#include "src/slot/NameChangePopup.h"
#include "src/tutorial/TutorialStepBase.h"
#include "tests/slot/ProfileFixture.h"

// The name part of the tutorial clicks the top bar's name button by its step and waits for
// the name dialog's confirm button by its; the slot part's notes wait for the alert's button.
namespace profiletest {
namespace {

using game::PlayerDataController;
using game::TutorialStep;
using game::TutorialStepBase;
using game::TutorialType;
using game::UIPageType;

class NameChangeTutorialStepsTest : public ProfileFixture {
 protected:
  NameChangeTutorialStepsTest() {
    // The registry is static and outlives a single test. It is emptied before the main screen
    // starts, so that the name button's step registers into a clean one, and again at the end, so
    // that no step of this screen is left for the next test.
    TutorialStepBase::ResetRegistryForTests();
    LoadTables({"A", "B", "C"}, {"bad"});
    PlayerDataController::SetName("Alice");
    PlayerDataController::SetSavedProfile("C");
    StartMainScreen();
    tutorial->InTutorial = true;
  }
  ~NameChangeTutorialStepsTest() override {
    game::AlertPopup::ClearPending();
    TutorialStepBase::ResetRegistryForTests();
  }

  // Logs a name for each event instead of adding to a number, so events and presses of different
  // kinds can be compared in sequence.
  void Count(game::EventType type, std::vector<std::string>& log, const char* name) {
    game::GameCore::Event()->Subscribe(
        type, game::EventModule::EventHandle::FromFunction([&log, name](const game::EventArgs&) {
          log.push_back(name);
        }),
        false);
  }
  bool IsOpen(UIPageType type) const {
    const auto open = game::GameCore::UI()->OpenUITypes();
    return std::find(open.begin(), open.end(), type) != open.end();
  }
};

TEST_F(NameChangeTutorialStepsTest, TheNameButtonOpensTheDialogWhoseConfirmEndsTheWait) {
  std::vector<std::string> log;
  Count(game::EventType::OpenedNameChange, log, "opened");
  TutorialStepBase* edit = TutorialStepBase::Find(TutorialType::NameChange, TutorialStep::Step1);
  ASSERT_NE(edit, nullptr);
  // Addresses are compared because the step must sit on the very button of the top bar, not on one
  // that looks like it.
  EXPECT_EQ(&edit->GetGameObject(), &top->_nameSettingButton->GetGameObject());
  edit->Invoke();
  runtime.StepFrames(30);
  ASSERT_TRUE(IsOpen(UIPageType::NameChangePopup));
  EXPECT_EQ(log, std::vector<std::string>{"opened"});

  // Registered by the dialog that has just opened.
  TutorialStepBase* confirm = TutorialStepBase::Find(TutorialType::NameChange, TutorialStep::Step3);
  ASSERT_NE(confirm, nullptr);
  auto* dialog = dynamic_cast<game::NameChangePopup*>(
      game::GameCore::UI()->GetUI(UIPageType::NameChangePopup));
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(&confirm->GetGameObject(), &dialog->m_confirmBtn->GetGameObject());
  confirm->AddListener([&log] { log.push_back("confirmed"); });
  ASSERT_TRUE(input.Tap("NameChangePopup/Box/LeftButton"));
  ASSERT_TRUE(input.Tap("NameChangePopup/Box/RightButton"));
  runtime.StepFrames(30);
  // Still just "opened": a listener on the confirm step must not hear presses of other buttons in
  // the same dialog.
  EXPECT_EQ(log.size(), 1u) << "the portrait arrows are not the confirmation";
  ASSERT_TRUE(input.Tap("NameChangePopup/Box/ConfirmButton"));
  runtime.StepFrames(30);
  EXPECT_EQ(log, (std::vector<std::string>{"opened", "confirmed"}));
  EXPECT_EQ(fake->Count(), 0u);
}

TEST_F(NameChangeTutorialStepsTest, TheAlertsButtonIsTheNotesStep) {
  std::vector<std::string> log;
  Count(game::EventType::CloseAlert, log, "closed");
  game::AlertPopup::Open("^text_attack", "^tutorial3_friendList_warning", "^text_yeah!", nullptr);
  runtime.StepFrames(30);
  TutorialStepBase* ok = TutorialStepBase::Find(TutorialType::SlotMachine, TutorialStep::Step7);
  ASSERT_NE(ok, nullptr);
  // A step found in the registry could sit on an object that is not shown, so its visibility is
  // checked before the tap.
  ASSERT_TRUE(ok->GetGameObject().ActiveInHierarchy());
  ok->AddListener([&log] { log.push_back("pressed"); });
  ASSERT_TRUE(input.Tap("AlertPopup/Box/ConfirmButton"));
  runtime.StepFrames(60);
  // The alert's close event comes before the step's listener, so a tutorial waiting on this step
  // goes on after the closing has been announced.
  EXPECT_EQ(log, (std::vector<std::string>{"closed", "pressed"}));
  EXPECT_FALSE(IsOpen(UIPageType::AlertPopup));
}

}  // namespace
}  // namespace profiletest
