/*
 * Builds short tutorial scripts and plays them on the main screen, checking what ends each kind of
 * state, what it logs and in which order. A test makes a script with NewScript, adds its states,
 * and then calls Play, which starts the state machine the script was created with. Taps, button
 * presses and raised events then push the run forward, and a few frames are stepped after each so
 * that the machine can react. Presses land in one shared list, so their order relative to other
 * work can be compared.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Task.h"
#include "platform/ui/Button.h"
#include "src/framework/FiniteStateMachine.h"
#include "src/tutorial/TutorialScript.h"
#include "tests/tutorial/TutorialFixture.h"

namespace game {
namespace {

using Steps = std::vector<std::string>;

// A script of the first-building part, played on the fixture's main screen.
class TutorialScriptTest : public tutorialtest::TutorialFixture {
 protected:
  TutorialScriptTest() { StartMainScreen(); }

  // The machine is replaced first because the script is created on it. Calling this again would
  // destroy the machine of a run still in progress, so each test calls it once.
  std::shared_ptr<TutorialScript> NewScript() {
    machine = std::make_unique<FiniteStateMachine>();
    machine->CreateFSM();
    return TutorialScript::Create(tutorial->Controller(), *machine,
                                  TutorialType::CreateFirstBuilding);
  }
  // The two frames let the machine enter its first waiting state; immediate states before it have
  // already run by then.
  void Play() {
    run = machine->StartFSM();
    runtime.StepFrames(2);
  }
  // A failed run is done as well, so failure is ruled out separately.
  bool Ended() const { return run.IsDone() && !run.HasFailed(); }
  // Counts presses of a page button, in order with the others.
  void Count(engine::GameObject& page, const char* name, std::string label = {}) {
    // The page must have a child of that name with a Button. The label tells apart buttons of the
    // same name on two pages; without one the button's name is recorded.
    page.FindChild(name)->GetComponent<ui::Button>()->onClick.Add(
        [this, label = label.empty() ? std::string(name) : label] { pressed.push_back(label); });
  }
  static TutorialScript::Hint HintOn(TutorialStep step, std::string logStep) {
    TutorialScript::Hint hint;
    hint.step = step;
    hint.logStep = std::move(logStep);
    return hint;
  }

  // Declared before the run, so it is destroyed after it.
  std::unique_ptr<FiniteStateMachine> machine;
  engine::Task<> run;
  std::vector<std::string> pressed;
};

// Tap and event do separate jobs: the tap presses the control and logs the step, the event moves
// the machine on. Two raises with no frame between them take CurrentStep from 1 to 2 and no
// further.
TEST_F(TutorialScriptTest, AHintThatEndsOnAnEventOnlyForwardsAndLogsItsTapAndEndsOnceForTwoRaises) {
  engine::GameObject& page = OpenMarkedButtons();
  Count(page, "One");
  auto script = NewScript();
  script->HintEndsOnEvent(HintOn(TutorialStep::Step1, "First"));
  script->HintEndsOnEvent(HintOn(TutorialStep::Step2, "Second"));
  Play();

  TapHint();
  runtime.StepFrames(3);
  EXPECT_EQ(pressed, (Steps{"One"})) << "the tap reaches the real control";
  EXPECT_EQ(LoggedSteps(), (Steps{"First"}));
  EXPECT_EQ(machine->CurrentStep(), 1) << "a tap does not end a state that waits for its event";

  Raise(EventType::Tutorial);
  Raise(EventType::Tutorial);  // before the next state has subscribed: no tutorial handler
  runtime.StepFrames(3);
  EXPECT_EQ(machine->CurrentStep(), 2);
  EXPECT_FALSE(Ended()) << "the second raise must not end the next state";
  EXPECT_EQ(LoggedSteps(), (Steps{"First"})) << "nothing is logged when an event arrives";

  TapHint();
  Raise(EventType::Tutorial);
  runtime.StepFrames(3);
  EXPECT_TRUE(Ended());
  EXPECT_EQ(LoggedSteps(), (Steps{"First", "Second"}));
}

TEST_F(TutorialScriptTest, AHintThatEndsOnItsTapLetsTheControlActThenLogsThenRunsItsWork) {
  engine::GameObject& page = OpenMarkedButtons();
  Count(page, "Two");
  auto script = NewScript();
  TutorialScript::Hint hint = HintOn(TutorialStep::Step2, "Built");
  hint.before = [this] { pressed.push_back("before"); };
  // The count in the text fixes the order: "logged 1" means the step was logged before this work
  // ran, where "logged 0" would mean after.
  hint.onTap = [this] {
    pressed.push_back("tap work, logged " + std::to_string(LoggedSteps().size()));
  };
  script->HintEndsOnTap(std::move(hint));
  Play();
  EXPECT_EQ(pressed, (Steps{"before"}));
  EXPECT_FALSE(Ended());

  TapHint();
  runtime.StepFrames(3);
  EXPECT_EQ(pressed, (Steps{"before", "Two", "tap work, logged 1"}));
  EXPECT_EQ(LoggedSteps(), (Steps{"Built"}));
  EXPECT_TRUE(Ended());
}

// The control's own action raises the awaited event at once: the subscription must already
// be in place.
TEST_F(TutorialScriptTest, AClickFromCodeIsLoggedAtOnceAndSeesTheEventItsControlRaises) {
  engine::GameObject& page = OpenMarkedButtons();
  page.FindChild("One")->GetComponent<ui::Button>()->onClick.Add(
      [] { Raise(EventType::OpenedNameChange); });
  auto script = NewScript();
  script->ClickEndsOnEvent(TutorialStep::Step1, "Clicked");
  Play();
  // Nothing is tapped here: the state presses the control itself, and the run is over within the
  // frames of Play.
  EXPECT_TRUE(Ended());
  EXPECT_EQ(LoggedSteps(), (Steps{"Clicked"}));
}

TEST_F(TutorialScriptTest, ARealButtonWaitHidesTheOverlayAndOnlyThatButtonsPressEndsIt) {
  engine::GameObject& page = OpenMarkedButtons();
  // Opened first, so that finding it closed after Play shows the state hid it.
  overlay->OpenTutorial();
  auto script = NewScript();
  script->RealButton(TutorialStep::Step2, "Confirmed");
  Play();
  EXPECT_FALSE(overlay->IsOpen()) << "the player uses the real screen";

  page.FindChild("Other")->GetComponent<ui::Button>()->onClick.Invoke();
  // This button carries the marker of another step, so its press must not count either.
  page.FindChild("One")->GetComponent<ui::Button>()->onClick.Invoke();
  runtime.StepFrames(3);
  EXPECT_FALSE(Ended());
  EXPECT_TRUE(LoggedSteps().empty());

  page.FindChild("Two")->GetComponent<ui::Button>()->onClick.Invoke();
  runtime.StepFrames(3);
  EXPECT_TRUE(overlay->IsOpen());
  EXPECT_EQ(LoggedSteps(), (Steps{"Confirmed"}));
  EXPECT_TRUE(Ended());
}

TEST_F(TutorialScriptTest, APauseKeepsTheScreenForTwoSecondsBeforeThePartEnds) {
  auto script = NewScript();
  script->Immediate([this] { overlay->SetStringKey("^text_great!"); });
  script->Pause();
  Play();
  // The pause lasts 2000 ms: after 1900 it still holds, even with the frames Play stepped, and 200
  // more take it past the end.
  runtime.Step(1900);
  EXPECT_FALSE(Ended());
  runtime.Step(200);
  EXPECT_TRUE(Ended());
}

TEST_F(TutorialScriptTest, EachStateLooksItsControlUpWhenItStartsSoALaterRegistrationCounts) {
  // Built before any control of the part has registered.
  auto script = NewScript();
  engine::GameObject* older = nullptr;
  // Runs inside Play, so the older page is registered after the script was built but before state
  // 2 looks for its control.
  script->Immediate([this, &older] { older = &OpenMarkedButtons(); });
  script->HintEndsOnTap(HintOn(TutorialStep::Step1, "Older"));
  script->HintEndsOnTap(HintOn(TutorialStep::Step1, "Newer"));
  Play();
  ASSERT_NE(older, nullptr);
  Count(*older, "One", "older");
  engine::GameObject& newer = OpenMarkedButtons();  // a reopened page, while state 2 waits
  Count(newer, "One", "newer");
  // Only the two taps below should be in the list.
  pressed.clear();

  TapHint();  // state 2 found the older control when it started
  runtime.StepFrames(3);
  TapHint();  // state 3 starts after the newer one registered
  runtime.StepFrames(3);
  EXPECT_TRUE(Ended());
  EXPECT_EQ(pressed, (Steps{"older", "newer"}));
  EXPECT_EQ(LoggedSteps(), (Steps{"Older", "Newer"}));
}

TEST_F(TutorialScriptTest, AStepWithNoControlStopsTheScriptThere) {
  auto script = NewScript();
  // No page with marked buttons is opened in this test, so Step7 has no control to find.
  script->HintEndsOnEvent(HintOn(TutorialStep::Step7, "Missing"));
  Play();
  Raise(EventType::Tutorial);
  runtime.StepFrames(5);
  EXPECT_FALSE(Ended());
  // With no control there is no tap handler on the overlay either, and the raise above had nothing
  // to end.
  EXPECT_FALSE(overlay->OnInteracted);
}

// The dialog plays to its end without a tap. The alert is still open when the run ends, since its
// state waits for the opening and not for the button.
TEST_F(TutorialScriptTest, AnAlertWaitEndsWhenTheAlertHasOpenedAndADialogWhenItCompletes) {
  auto script = NewScript();
  script->NPCDialog(TutorialNPCIcon::Boy_1_Greet, TutorialNPCAnimationType::None, true,
                    {"^tutorial1_dialog_1_1"});
  script->AlertEndsWhenShown(
      [] { AlertPopup::Open("^text_attack", "^tutorial3_attack_popup", "^text_yeah!", nullptr); });
  Play();
  EXPECT_TRUE(runtime.RunUntil([this] { return Ended(); }, 15000.0));
  EXPECT_TRUE(IsOpen(UIPageType::AlertPopup));
}

}  // namespace
}  // namespace game
