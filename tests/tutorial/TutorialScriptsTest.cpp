/*
 * Plays tutorial scripts through a live runtime and compares what the player would see and what is
 * logged with a list of expected waits. A test sets the player data or system parameters it needs,
 * calls Build to enqueue and start one script, then hands the list to Drive. Drive walks the list
 * in order and lets Answer imitate the player or the game for each entry, checking through the
 * state machine's step number that the script moved on. The overlay, the step log, the list of
 * pressed controls and the running machine are shared by these helpers, so Build must come before
 * Drive.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/Task.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "src/framework/Extension.h"
#include "src/framework/FiniteStateMachine.h"
#include "src/framework/GameUtility.h"
#include "src/framework/I18N.h"
#include "src/tutorial/FirstBuildingScript.h"
#include "src/tutorial/NameChangeScript.h"
#include "src/tutorial/SlotMachineScript.h"
#include "src/tutorial/TutorialScript.h"
#include "tests/tutorial/TutorialFixture.h"

// The three scripts played state by state on stand-in controls: a driver answers each wait
// the way the game would (the dialog plays out, the player taps the hint, the game raises
// its event, the player presses the real button) and checks what the overlay shows.
namespace game {
namespace {

using Steps = std::vector<std::string>;
using Keys = std::vector<std::string>;

// A stand-in for every control the scripts point at, named after its part and step. The
// alert's button is the real message box's.
constexpr const char* kControls = R"({
  "children": [
    {"name": "Build2", "components": {"Button": {},
      "TutorialStepButtons": {"tutorialType": "CreateFirstBuilding", "step": "Step2"}}},
    {"name": "Build3", "components": {"Button": {},
      "TutorialStepButtons": {"tutorialType": "CreateFirstBuilding", "step": "Step3"}}},
    {"name": "Name1", "components": {"Button": {},
      "TutorialStepButtons": {"tutorialType": "NameChange", "step": "Step1"}}},
    {"name": "Name3", "components": {"Button": {},
      "TutorialStepButtons": {"tutorialType": "NameChange", "step": "Step3"}}},
    {"name": "Slot1", "components": {"Button": {},
      "TutorialStepButtons": {"tutorialType": "SlotMachine", "step": "Step1"}}},
    {"name": "Slot2", "components": {"Button": {},
      "TutorialStepButtons": {"tutorialType": "SlotMachine", "step": "Step2"}}},
    {"name": "Slot3", "components": {"Button": {},
      "TutorialStepButtons": {"tutorialType": "SlotMachine", "step": "Step3"}}},
    {"name": "Slot4", "components": {"Button": {},
      "TutorialStepButtons": {"tutorialType": "SlotMachine", "step": "Step4"}}},
    {"name": "Slot5", "components": {"Button": {},
      "TutorialStepButtons": {"tutorialType": "SlotMachine", "step": "Step5"}}},
    {"name": "Slot6", "components": {"Button": {},
      "TutorialStepButtons": {"tutorialType": "SlotMachine", "step": "Step6"}}}
  ]
})";

// One waiting state as the player meets it.
struct Wait {
  // The kind decides how Answer ends the wait and which of the other fields it looks at. The line
  // and the cover, for example, are compared for hints and for Closing, but not for Click, Alert
  // or RealButton.
  enum Kind {
    Dialog,       // a guide dialog; ends when it has played out
    HintOnEvent,  // a hint whose tap only forwards; the game's event ends it
    HintOnTap,    // a hint that ends on its tap
    Click,        // a control clicked from code; the name dialog's opening ends it
    Alert,        // a message box opened; ends when it is shown
    RealButton,   // the overlay hidden until the player presses the real button
    Closing,      // variant B's closing line, then the pause
    Now,          // an immediate state the player does not wait on
  };
  // The waits below are filled in by position, so reordering these fields or inserting one in the
  // middle changes the meaning of every braced list.
  Kind kind = Dialog;
  const char* control = "";                // the stand-in the state points at or presses
  Keys line;                               // the hint line shown, empty for none
  bool black = true;                       // the cover under it
  // Never null: LogsOf and the failure trace read it directly, and an empty string means that the
  // wait logs nothing.
  const char* log = "";                    // the step logged on the player's action
  bool firstAttack = false;                // the first attack's cover that lets taps through
  std::function<void()> beforePress = {};  // the game's work ahead of the player's press
};

// Everything but the kind keeps its default, so such a wait has no control, no line and no log
// entry.
Wait Of(Wait::Kind kind) {
  Wait wait;
  wait.kind = kind;
  return wait;
}
Wait DialogWait() {
  return Of(Wait::Dialog);
}
// The cover defaults to clear here, unlike in Wait itself, because most hints come without a line.
// A hint that has a line must ask for the black cover explicitly.
Wait Hint(const char* control, const char* log, Keys line = {}, bool black = false) {
  return {Wait::HintOnEvent, control, std::move(line), black, log};
}

class TutorialScriptsTest : public tutorialtest::TutorialFixture {
 protected:
  // Sets a known player name for each test, since the name test changes it to another one, then
  // loads the English texts so that hint lines can be compared as the player reads them. The
  // overlay is opened last, when the controls already exist.
  TutorialScriptsTest() {
    PlayerDataController::SetName("Mia");
    engine::Scene& init = *runtime.GetEngine().Scenes().GetSceneByName("Init");
    auto& i18n = init.CreateGameObject("I18N").AddComponent<I18N>();
    std::ifstream file(std::string(QM_CONTENT_DIR) + "/lang/LangFile");
    std::stringstream text;
    text << file.rdbuf();
    i18n.init(text.str());
    i18n.setLanguage("EN");
    StartMainScreen();
    std::optional<engine::Prefab> prefab = PageTemplates::FromText("Tests/Controls", kControls);
    EXPECT_TRUE(prefab.has_value());
    controls = &engine::Instantiate(*prefab, *root);
    runtime.StepFrames(1);
    for (ui::Button* button : controls->GetComponentsInChildren<ui::Button>()) {
      // Copied into the listener by value, because this local string is gone long before the
      // button is pressed.
      const std::string name = button->GetGameObject().GetName();
      button->onClick.Add([this, name] { pressed.push_back(name); });
    }
    overlay->OpenTutorial();
  }
  // The parameters are reached through a static call and outlive the fixture, so the ones set by
  // the slot machine test are emptied here before another test starts.
  ~TutorialScriptsTest() override { GameUtility::SetSystemParams({}); }

  // Creates a fresh machine, lets the given function enqueue the script's states and starts it.
  // The two frames afterwards bring the first state on screen, which Drive expects to find there.
  void Build(TutorialType part, const std::function<void(TutorialScript&)>& enqueue) {
    machine = std::make_unique<FiniteStateMachine>();
    machine->CreateFSM();
    auto script = TutorialScript::Create(tutorial->Controller(), *machine, part);
    enqueue(*script);
    // Taken before the start, so it is the full number of states the script enqueued. Drive
    // compares it with the wait list at the end.
    states = machine->QueuedCount();
    run = machine->StartFSM();
    runtime.StepFrames(2);
  }
  // A run that failed does not count as ended, so a script that breaks off with an error fails the
  // last check in Drive instead of passing as finished.
  bool Ended() const { return run.IsValid() && run.IsDone() && !run.HasFailed(); }
  std::string HintLine() const { return overlay->m_hintMessage->GetText(); }
  // Looks at the alpha alone: a fully transparent cover counts as absent, whatever its colour.
  bool CoverIsBlack() const { return overlay->m_backgroundCover->GetColor().a > 0.0f; }
  // Literal pieces such as line breaks and the finished greeting of the name test go through
  // Translate just like the keys do.
  static std::string Text(const Keys& keys) {
    std::string text;
    for (const std::string& key : keys)
      text += Extension::Translate(key);
    return text;
  }
  TutorialStepBase& Marker(const char* name) {
    return *controls->FindChild(name)->GetComponent<TutorialStepBase>();
  }

  // Answers every wait in order; each must be the state on screen when it comes, and the
  // script ends with the last. `afterWait` looks at the screen after a wait has ended.
  void Drive(const std::vector<Wait>& waits,
             const std::function<void(size_t)>& afterWait = nullptr) {
    // Used for the failure message alone. Immediate states are not driven, yet they are part of
    // the list's length and so of the final count.
    int nowStates = 0;
    size_t closing = 0;
    for (size_t i = 0; i < waits.size(); ++i) {
      const Wait& wait = waits[i];
      SCOPED_TRACE("wait " + std::to_string(i) + " " + wait.control + " " + wait.log);
      if (wait.kind == Wait::Now) {
        ++nowStates;
        continue;
      }
      // A closing wait stands for two queued states, the line and the pause, while every other
      // entry stands for one. Variant B of the first building has three waits, one of them
      // closing, so four states are expected.
      if (wait.kind == Wait::Closing)
        ++closing;
      // Remembered before the answer, as the check below needs to see that the step number has
      // grown.
      const int state = machine->CurrentStep();
      ASSERT_FALSE(Ended()) << "the script ended early";
      Answer(wait);
      // A failed ASSERT leaves just Answer, so the loop has to stop here itself. Otherwise the
      // following waits would be judged against the wrong state.
      if (HasFatalFailure())
        return;
      // Gives the machine time to leave the answered state and put the next one on screen before
      // it is examined.
      runtime.StepFrames(3);
      // An alert's state ends by itself as soon as the box is shown.
      if (wait.kind != Wait::Alert) {
        EXPECT_TRUE(Ended() || machine->CurrentStep() > state) << "the wait did not end";
      }
      if (afterWait)
        afterWait(i);
    }
    EXPECT_TRUE(Ended());
    // Catches states the script enqueues that no wait describes, which could otherwise slip by
    // unnoticed if they end by themselves.
    EXPECT_EQ(states, waits.size() + closing) << nowStates << " immediate states among them";
  }

  // Checks the screen for one wait and then does whatever ends it. It leaves it to Drive to
  // confirm that the state was really left.
  void Answer(const Wait& wait) {
    switch (wait.kind) {
      case Wait::Dialog: {
        EXPECT_TRUE(overlay->InDialogSequence());
        EXPECT_TRUE(CoverIsBlack());
        const int state = machine->CurrentStep();
        // Advances in steps of 100 ms, at most 150 of them. The step number may stay put when the
        // last state ends, hence the extra look at Ended. Running out of time is not reported here
        // but by Drive.
        for (int ms = 0; ms < 15000 && machine->CurrentStep() == state && !Ended(); ms += 100)
          runtime.Step(100);
        return;
      }
      case Wait::HintOnEvent:
      case Wait::HintOnTap: {
        ASSERT_TRUE(overlay->OnInteracted) << "no hint on screen";
        EXPECT_EQ(HintLine(), Text(wait.line));
        EXPECT_EQ(CoverIsBlack(), wait.black);
        // Has to happen before the tap, because the tap is what stops the overlay from reacting to
        // the other screens.
        if (wait.firstAttack)
          PlayWithTheOtherScreens();
        const int state = machine->CurrentStep();
        overlay->m_interactButton->onClick.Invoke();  // the player's tap on the copy
        EXPECT_EQ(pressed.back(), wait.control) << "the tap goes to the pointed control";
        EXPECT_EQ(LoggedSteps().back(), wait.log);
        EXPECT_EQ(HintLine(), "") << "the tap clears the line";
        // Returns without raising anything, so if the state still waited for an event, Drive would
        // find it unchanged.
        if (wait.kind == Wait::HintOnTap)
          return;
        // Without these frames the next check would pass even if the tap did end the state, since
        // the machine would have had no time to move.
        runtime.StepFrames(3);
        EXPECT_EQ(machine->CurrentStep(), state) << "the tap alone ends nothing";
        if (wait.firstAttack)
          ExpectTheOtherScreensNoLongerMatter();
        Raise(EventType::Tutorial);
        return;
      }
      case Wait::Click:
        // Nothing is pressed here: the script clicked the control itself while the frames before
        // this wait were stepped, so its name and log entry must already be there.
        EXPECT_EQ(pressed.back(), wait.control) << "clicked from code";
        EXPECT_EQ(LoggedSteps().back(), wait.log) << "logged right after the click";
        Raise(EventType::OpenedNameChange);
        return;
      case Wait::Alert:
        runtime.StepFrames(30);  // ends once the box is shown
        EXPECT_TRUE(IsOpen(UIPageType::AlertPopup));
        return;
      case Wait::RealButton: {
        EXPECT_FALSE(overlay->IsOpen()) << "the real screen takes the press";
        // Counted before any press, so that a log entry caused by the wrong control can be told
        // apart from the earlier ones.
        const size_t logged = LoggedSteps().size();
        if (wait.beforePress)
          wait.beforePress();
        if (std::string(wait.control) == "Alert") {
          ASSERT_TRUE(input.Tap("AlertPopup/Box/ConfirmButton")) << input.LastError();
        } else {
          // Slot1 serves as the wrong control, so it must never be the one a RealButton wait
          // names.
          controls->FindChild("Slot1")->GetComponent<ui::Button>()->onClick.Invoke();
          EXPECT_EQ(LoggedSteps().size(), logged) << "another control's press";
          // Pressing through the marker also runs the one-shot listener that the script has put on
          // it.
          Marker(wait.control).Invoke();
        }
        EXPECT_TRUE(overlay->IsOpen());
        EXPECT_EQ(LoggedSteps().back(), wait.log);
        return;
      }
      case Wait::Closing: {
        EXPECT_EQ(HintLine(), Text(wait.line));
        EXPECT_TRUE(CoverIsBlack());
        // The line has already been up for the few frames Drive stepped, so 1900 leaves some slack
        // below the 2000 ms. The next 200 bring the total past it, to at least 2100.
        runtime.Step(1900);
        EXPECT_FALSE(Ended()) << "the closing line stays for 2000 ms";
        runtime.Step(200);
        return;
      }
      case Wait::Now:
        return;
    }
  }

  // The first attack's cover lets taps through, and an alert or the revenge list hides the
  // overlay as often as they open.
  void PlayWithTheOtherScreens() {
    EXPECT_FALSE(overlay->IsInteractable());
    // A single round would also pass if the script's listeners dropped out after their first
    // event. The second round shows that they stay.
    for (int round = 0; round < 2; ++round) {
      Raise(EventType::OpenedRevengeList);
      EXPECT_FALSE(overlay->IsOpen());
      Raise(EventType::CloseRevengeList);
      EXPECT_TRUE(overlay->IsOpen());
      Raise(EventType::OpenedAlert);
      EXPECT_FALSE(overlay->IsOpen());
      Raise(EventType::CloseAlert);
      EXPECT_TRUE(overlay->IsOpen());
    }
  }
  // Called after the tap but before the event that ends the state. The overlay takes taps again,
  // and neither opening event may hide it, so no closing events are needed afterwards.
  void ExpectTheOtherScreensNoLongerMatter() {
    EXPECT_TRUE(overlay->IsInteractable());
    Raise(EventType::OpenedRevengeList);
    Raise(EventType::OpenedAlert);
    EXPECT_TRUE(overlay->IsOpen());
  }

  // Points into the scene that the controls were instantiated in; nothing is freed through it.
  engine::GameObject* controls = nullptr;
  std::vector<std::string> pressed;
  std::unique_ptr<FiniteStateMachine> machine;
  // Declared after the machine and therefore destroyed before it.
  engine::Task<> run;
  size_t states = 0;
};

// Derives the expected log from the waits, in order and without the empty entries, so the long
// slot machine list need not be written out twice.
Steps LogsOf(const std::vector<Wait>& waits) {
  Steps logs;
  for (const Wait& wait : waits)
    if (*wait.log != '\0')
      logs.emplace_back(wait.log);
  return logs;
}

// --- First building ---------------------------------------------------------------------

std::vector<Wait> FirstBuildingWaits(bool a) {
  // Variant A frames the two hints with a dialog on either side, four waits in all. Variant B
  // starts at the first hint and finishes with the closing line, three waits.
  std::vector<Wait> waits;
  if (a)
    waits.push_back(DialogWait());
  waits.push_back(Hint("Build2", "Show_Build_List",
                       {"^tutorial1_dialog_1_1", "\n\n", "^tutorial1_dialog_1_2"}, true));
  waits.push_back(
      {Wait::HintOnTap, "Build3", {"^tutorial1_dialog_2"}, true, "Built_First_Building"});
  if (a)
    waits.push_back(DialogWait());
  else
    waits.push_back({Wait::Closing, "", {"^text_great!", "\n", "^tutorial1_dialog_3"}});
  return waits;
}

class FirstBuildingScriptTest : public TutorialScriptsTest,
                                public ::testing::WithParamInterface<bool> {};

// Progress starts at 0 and must turn to 1 with the second hint's tap, not at the end of the
// script. In variant A, with four waits, it is 0 after waits 0 and 1 and 1 after waits 2 and 3; in
// variant B the change comes after wait 1.
TEST_P(FirstBuildingScriptTest, PlaysItsStatesAndStoresProgressOneOnTheEntrysTap) {
  const bool a = GetParam();
  PlayerDataController::SetTutorialProgress(0);
  Build(TutorialType::CreateFirstBuilding,
        [a](TutorialScript& script) { FirstBuildingScript::Enqueue(script, a); });
  const std::vector<Wait> waits = FirstBuildingWaits(a);
  Drive(waits, [&waits](size_t i) {
    const bool tapped = i + 2 >= waits.size();  // the entry's tap is the wait before the last
    EXPECT_EQ(PlayerDataController::TutorialProgress(), tapped ? 1 : 0);
  });
  EXPECT_EQ(LoggedSteps(), (Steps{"Show_Build_List", "Built_First_Building"}));
  if (!a) {
    EXPECT_EQ(HintLine(), Text({"^text_great!", "\n", "^tutorial1_dialog_3"}))
        << "the closing line stays for the next part";
  }
}

INSTANTIATE_TEST_SUITE_P(Variants, FirstBuildingScriptTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "A" : "B"; });

// --- Name ------------------------------------------------------------------------------

class NameChangeScriptTest : public TutorialScriptsTest,
                             public ::testing::WithParamInterface<bool> {};

// The player starts as Mia and becomes Kai in the middle of the script, so a greeting text built
// when the states were enqueued would show the old name.
TEST_P(NameChangeScriptTest, OpensTheDialogFromCodeAndGreetsByTheNameJustChosen) {
  const bool a = GetParam();
  Build(TutorialType::NameChange,
        [a](TutorialScript& script) { NameChangeScript::Enqueue(script, a); });
  std::vector<Wait> waits;
  if (a)
    waits.push_back(DialogWait());
  waits.push_back({Wait::Click, "Name1", {}, true, "Clicked_Name_Edit"});
  // The dialog stores the new name before the script's listener runs.
  waits.push_back({Wait::RealButton, "Name3", {}, true, "Changed_Name", false, [] {
                     PlayerDataController::SetName("Kai");
                   }});
  if (a)
    waits.push_back(DialogWait());
  else
    waits.push_back({Wait::Closing, "", {"Nice to meet you, Kai!"}});
  Drive(waits, [this, a, &waits](size_t i) {
    // Holds for variant A after wait 2 of 0 to 3, when the greeting dialog has just started. The
    // dialog wait that follows plays out what is left of it.
    if (a && i + 2 == waits.size()) {
      ASSERT_TRUE(overlay->InDialogSequence());
      runtime.Step(3500);  // typed out by now, not yet gone
      EXPECT_EQ(overlay->m_npcDialog->GetText(), "Nice to meet you, Kai! ");
    }
  });
  EXPECT_EQ(LoggedSteps(), (Steps{"Clicked_Name_Edit", "Changed_Name"}));
}

INSTANTIATE_TEST_SUITE_P(Variants, NameChangeScriptTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "A" : "B"; });

// --- Slot machine -------------------------------------------------------------------------

std::vector<Wait> SlotWaits(bool a, bool extra) {
  std::vector<Wait> w;
  auto spin = [&w](const char* log, Keys line = {}) {
    // Worked out before the line is moved into the call below, where it could already be empty.
    const bool black = !line.empty();
    w.push_back(Hint("Slot2", log, std::move(line), black));
  };
  if (a)
    w.push_back(DialogWait());
  w.push_back(Hint("Slot1", "Clicked_Slot_Tab",
                   {"^tutorial3_dialog_1_1", "\n\n", "^tutorial3_dialog_1_2"}, true));
  if (a)
    w.push_back(DialogWait());
  spin("Spin_1", {"^tutorial3_dialog_2"});
  spin("Spin_2");
  spin("Spin_3");
  spin("Spin_4");
  if (extra && a) {
    // Variant A covers the extra step with a dialog and an immediate state, variant B with an
    // alert whose button the player must press. Just the latter adds a log entry.
    w.push_back(DialogWait());
    w.push_back(Of(Wait::Now));
  } else if (extra) {
    w.push_back(Of(Wait::Alert));
    w.push_back({Wait::RealButton, "Alert", {}, true, "Spin_4_AttackPopup"});
  }
  Wait attack = Hint("Slot3", "Spin_4_2");
  attack.firstAttack = true;
  w.push_back(attack);
  w.push_back(Hint("Slot4", "Spin_4_3"));
  for (const char* log : {"Spin_5", "Spin_6", "Spin_7", "Spin_8"})
    spin(log);
  if (a)
    w.push_back(DialogWait());
  spin("Spin_9", {"^tutorial3_dialog_3_1", "\n", "^tutorial3_dialog_3_2"});
  spin("Spin_10");
  spin("Spin_11");
  w.push_back(Hint("Slot5", "Spin_11_2", {"^tutorial3_dialog_attack2"}, true));
  w.push_back(Hint("Slot4", "Spin_11_3"));
  spin("Spin_12");
  spin("Spin_13");
  spin("Spin_14");
  if (extra && a) {
    // Unlike the extra step after the fourth spin, this one has no immediate state behind its
    // dialog.
    w.push_back(DialogWait());
  } else if (extra) {
    w.push_back(Of(Wait::Alert));
    w.push_back({Wait::RealButton, "Alert", {}, true, "Spin_14_RaidPopup"});
  }
  w.push_back(Hint("Slot5", "Spin_14_2", {"^tutorial3_dialog_raid"}, true));
  // This hint and the next keep the black cover although they have no line, so the rule used by
  // the spin helper does not hold for them.
  w.push_back(Hint("Slot3", "Spin_14_3", {}, true));
  w.push_back(Hint("Slot6", "Spin_14_4", {}, true));
  w.push_back(Hint("Slot4", "Spin_14_5"));
  for (const char* log : {"Spin_15", "Spin_16", "Spin_17", "Spin_18"})
    spin(log);
  // Without extra steps the list has 30 waits for variant A and 27 for B. The extra steps make
  // that 33 and 31, and since none is a closing wait, these are also the numbers of queued states.
  return w;
}

// The name becomes the end of the test's name, so it must be unique and consist of letters, digits
// or underscores.
struct SlotCase {
  bool a;
  bool extra;
  const char* name;
};

class SlotMachineScriptTest : public TutorialScriptsTest,
                              public ::testing::WithParamInterface<SlotCase> {};

TEST_P(SlotMachineScriptTest, PlaysEverySpinAttackAndDigInOrder) {
  const SlotCase& c = GetParam();
  // Set ahead of Build, so that the script is enqueued with these values in place. Parameter 5
  // switches the extra steps on or off.
  GameUtility::SetSystemParams({{1, 1}, {3, 1}, {5, c.extra ? 1 : 0}});
  Build(TutorialType::SlotMachine,
        [c](TutorialScript& script) { SlotMachineScript::Enqueue(script, c.a); });
  const std::vector<Wait> waits = SlotWaits(c.a, c.extra);
  Drive(waits);
  EXPECT_EQ(LoggedSteps(), LogsOf(waits));
  const Steps logged = LoggedSteps();
  const bool notes = std::find(logged.begin(), logged.end(), "Spin_4_AttackPopup") != logged.end();
  EXPECT_EQ(notes, !c.a && c.extra) << "only variant B's note alerts log";
  // Ties the second alert to the first: both are logged, the later one exactly once, or neither
  // is.
  EXPECT_EQ(std::count(logged.begin(), logged.end(), "Spin_14_RaidPopup"), notes ? 1 : 0);
  EXPECT_FALSE(bar->GetGameObject().GetComponent<ui::CanvasGroup>()->GetBlocksRaycasts())
      << "the tab bar went away with the slot tab's tap";
}

INSTANTIATE_TEST_SUITE_P(Variants, SlotMachineScriptTest,
                         ::testing::Values(SlotCase{true, false, "A"}, SlotCase{false, false, "B"},
                                           SlotCase{true, true, "AWithExtraSteps"},
                                           SlotCase{false, true, "BWithExtraSteps"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game
