#include <gtest/gtest.h>

#include <string>

#include "app/PlayScript.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "tests/platform/ui/UiFixture.h"

namespace {

TEST(PlayScriptTest, ReadsEveryStepAndNamesTheLineOfABadOne) {
  std::string error;
  auto script = app::PlayScript::Parse(
      "# a comment\n"
      "\n"
      "wait-scene Game\n"
      "  tap   Canvas/Buttons/Start  \n"
      "tap-at 180 320.5\n"
      "type Guest ネーム\n"
      "frames 30\n"
      "back\n"
      "wait-delivered\n"
      "screenshot out.png\n"
      "wait-text Top/Coins/Amount  1,980,000 coins \n"
      "tap-step  SlotMachine Step10\n",
      error);
  ASSERT_TRUE(script) << error;
  const auto& steps = script->Steps();
  ASSERT_EQ(steps.size(), 10u);
  EXPECT_EQ(steps[9].part, 3);
  EXPECT_EQ(steps[9].tutorialStep, 10);
  EXPECT_EQ(steps[8].text, "Top/Coins/Amount");
  EXPECT_EQ(steps[8].shown, "1,980,000 coins");
  EXPECT_EQ(steps[1].text, "Canvas/Buttons/Start");
  EXPECT_EQ(steps[1].line, 4);
  EXPECT_FLOAT_EQ(steps[2].y, 320.5f);
  EXPECT_EQ(steps[3].text, "Guest ネーム");
  EXPECT_EQ(steps[4].count, 30);
  EXPECT_TRUE(script->NeedsDrawing());

  struct Bad {
    const char* text;
    const char* message;
  };
  const Bad cases[] = {{"jump 3", "line 1: unknown step \"jump\""},
                       {"frames\n", "line 1: frames needs an argument"},
                       {"wait-scene Home\nframes -2", "line 2: frames takes a whole number"},
                       {"frames 1.5", "whole number"},
                       {"tap-at 10", "two numbers"},
                       {"tap-at 10 20 30", "two numbers"},
                       {"back now", "back takes no argument"},
                       {"wait-text Canvas/Coins", "a path and the text"},
                       {"wait-scene", "needs an argument"},
                       {"tap-step SlotMachine", "a tutorial part"},
                       {"tap-step Slot Step1", "a tutorial part"},
                       {"tap-step None Step1", "a tutorial part"},
                       {"tap-step NameChange Step11", "Step1 to Step10"},
                       {"tap-step NameChange Step0", "Step1 to Step10"},
                       {"tap-step NameChange Step2 now", "a tutorial part"}};
  for (const Bad& bad : cases) {
    error.clear();
    EXPECT_FALSE(app::PlayScript::Parse(bad.text, error)) << bad.text;
    EXPECT_NE(error.find(bad.message), std::string::npos) << bad.text << " -> " << error;
  }
}

class PlayScriptRunTest : public uitest::UiFixture {
 protected:
  app::PlayScript::World world{
      runtime.GetEngine().Scenes(), ui, {}, nullptr, false, nullptr, nullptr};

  // Advances the script once a frame, as the game's loop does.
  void Play(app::PlayScript& script, int frames) {
    for (int i = 0; i < frames && !script.Finished(); ++i) {
      script.Advance(world);
      runtime.StepFrames(1);
    }
  }
};

// A tap waits, as a player would, until nothing covers the button, and clicks it once.
TEST_F(PlayScriptRunTest, ATapWaitsUntilItsTargetTakesTapsAndClicksItOnce) {
  engine::GameObject& target = Box(canvasObject, "Start", {0, 0}, {120, 60});
  int clicks = 0;
  target.AddComponent<ui::Button>().onClick.Add([&clicks] { ++clicks; });
  engine::GameObject& cover = Box(canvasObject, "Cover", {0, 0}, {360, 640});
  std::string error;
  auto script = app::PlayScript::Parse("tap Canvas/Start\nframes 2\n", error);
  ASSERT_TRUE(script) << error;

  Play(*script, 20);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(script->Waiting(), "line 1: tap Canvas/Start");

  cover.SetActive(false);
  Play(*script, 20);
  EXPECT_TRUE(script->Finished());
  EXPECT_EQ(clicks, 1);
}

// A page sliding in beside the screen is covered by nothing drawn, yet no player can reach it: the
// tap waits until the button is on the screen, then clicks once.
TEST_F(PlayScriptRunTest, ATapWaitsUntilItsButtonIsOnTheScreen) {
  engine::GameObject& page = Box(canvasObject, "Page", {0, 0}, {360, 640});
  engine::GameObject& target = Box(page, "Start", {0, 0}, {120, 60});
  ui::Button& button = target.AddComponent<ui::Button>();
  int clicks = 0;
  button.onClick.Add([&clicks] { ++clicks; });
  struct Case {
    const char* name;
    ui::Vector2 offScreen;
  };
  const Case cases[] = {{"beside the screen", {-400, 0}}, {"below the screen", {0, -700}}};
  for (const Case& c : cases) {
    clicks = 0;
    ui::RectOf(page).SetAnchoredPosition(c.offScreen);
    std::string error;
    auto script = app::PlayScript::Parse("tap Canvas/Page/Start\nframes 2\n", error);
    ASSERT_TRUE(script) << error;
    Play(*script, 10);
    EXPECT_EQ(clicks, 0) << c.name;
    EXPECT_FALSE(script->Finished()) << c.name;

    ui::RectOf(page).SetAnchoredPosition({0, 0});
    Play(*script, 10);
    EXPECT_TRUE(script->Finished()) << c.name;
    EXPECT_EQ(clicks, 1) << c.name;
  }
}

// A tutorial step's tap waits until the step's control is marked and reachable at its
// centre, itself or through the overlay's copy of it; the cover alone takes no tap.
TEST_F(PlayScriptRunTest, ATutorialStepsTapGoesToItsMarkedControlOrTheOverlaysCopy) {
  engine::GameObject& control = Box(canvasObject, "Spin", {40, -200}, {100, 60});
  int controlClicks = 0;
  control.AddComponent<ui::Button>().onClick.Add([&controlClicks] { ++controlClicks; });
  engine::GameObject* marked = nullptr;
  engine::GameObject* copy = nullptr;
  int askedPart = 0, askedStep = 0;
  world.markedControl = [&](int part, int step) {
    askedPart = part;
    askedStep = step;
    return marked;
  };
  world.overlayCopy = [&copy] { return copy; };
  std::string error;
  auto script = app::PlayScript::Parse("tap-step SlotMachine Step2\nframes 2\n", error);
  ASSERT_TRUE(script) << error;

  Play(*script, 10);
  EXPECT_FALSE(script->Finished()) << "nothing is marked yet";
  EXPECT_EQ(askedPart, 3);
  EXPECT_EQ(askedStep, 2);
  marked = &control;
  Play(*script, 10);
  EXPECT_TRUE(script->Finished());
  EXPECT_EQ(controlClicks, 1) << "with no overlay the control itself takes the tap";

  // Under the overlay's cover only its copy, at the control's place, takes the tap.
  engine::GameObject& cover = Box(canvasObject, "Cover", {0, 0}, {360, 640});
  engine::GameObject& copyObject = Box(cover, "Copy", {40, -200}, {100, 60});
  int copyClicks = 0;
  copyObject.AddComponent<ui::Button>().onClick.Add([&copyClicks] { ++copyClicks; });
  copyObject.SetActive(false);
  runtime.StepFrames(1);
  script = app::PlayScript::Parse("tap-step SlotMachine Step2\nframes 2\n", error);
  ASSERT_TRUE(script) << error;
  Play(*script, 10);
  EXPECT_FALSE(script->Finished()) << "the cover lies over the control";
  copyObject.SetActive(true);
  copy = &copyObject;
  Play(*script, 10);
  EXPECT_TRUE(script->Finished());
  EXPECT_EQ(copyClicks, 1);
  EXPECT_EQ(controlClicks, 1);
}

// Two steps on one control in a row: the first tap hides the copy, as the overlay does, and
// the second waits until the copy is shown again rather than tapping the cover.
TEST_F(PlayScriptRunTest, ASecondTutorialStepWaitsForTheCopyToComeBack) {
  engine::GameObject& control = Box(canvasObject, "Spin", {40, -200}, {100, 60});
  engine::GameObject& cover = Box(canvasObject, "Cover", {0, 0}, {360, 640});
  engine::GameObject& copyObject = Box(cover, "Copy", {40, -200}, {100, 60});
  int copyClicks = 0;
  copyObject.AddComponent<ui::Button>().onClick.Add([&] {
    ++copyClicks;
    copyObject.SetActive(false);
  });
  world.markedControl = [&control](int, int) { return &control; };
  world.overlayCopy = [&copyObject] { return &copyObject; };
  runtime.StepFrames(1);
  std::string error;
  auto script = app::PlayScript::Parse(
      "tap-step SlotMachine Step2\ntap-step SlotMachine Step2\nframes 2\n", error);
  ASSERT_TRUE(script) << error;
  Play(*script, 10);
  EXPECT_EQ(copyClicks, 1);
  EXPECT_FALSE(script->Finished());
  EXPECT_EQ(script->Waiting(), "line 2: tap-step SlotMachine Step2");
  copyObject.SetActive(true);
  Play(*script, 10);
  EXPECT_TRUE(script->Finished());
  EXPECT_EQ(copyClicks, 2);
}

TEST_F(PlayScriptRunTest, ATutorialStepsTapInARunWithoutTheTutorialStopsTheScript) {
  std::string error;
  auto script = app::PlayScript::Parse("tap-step NameChange Step1\n", error);
  ASSERT_TRUE(script) << error;
  Play(*script, 3);
  EXPECT_NE(script->Failure().find("line 1: this run has no tutorial markers"), std::string::npos)
      << script->Failure();
}

TEST_F(PlayScriptRunTest, AWaitForATextHoldsUntilTheLabelShowsItExactly) {
  engine::GameObject& box = Box(canvasObject, "Coins", {0, 0}, {120, 40});
  ui::TextLabel& label = box.AddComponent<ui::TextLabel>();
  label.SetText("1,000");
  std::string error;
  auto script = app::PlayScript::Parse("wait-text Canvas/Coins 1,000,000\n", error);
  ASSERT_TRUE(script) << error;
  Play(*script, 5);
  EXPECT_FALSE(script->Finished());
  label.SetText("1,000,0000");
  Play(*script, 5);
  EXPECT_FALSE(script->Finished());
  label.SetText("1,000,000");
  Play(*script, 5);
  EXPECT_TRUE(script->Finished());
}

TEST_F(PlayScriptRunTest, AScreenshotInARunThatDrawsNothingStopsTheScript) {
  std::string error;
  auto script = app::PlayScript::Parse("frames 1\nscreenshot a.png\nframes 5\n", error);
  ASSERT_TRUE(script) << error;
  Play(*script, 10);
  EXPECT_FALSE(script->Finished());
  EXPECT_NE(script->Failure().find("line 2: cannot save a.png: this run draws nothing"),
            std::string::npos)
      << script->Failure();
}

}  // namespace
