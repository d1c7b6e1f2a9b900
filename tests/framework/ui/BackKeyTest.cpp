/*
 * Checks which page the Back key closes on the dialog stack and when it closes none. The fixture
 * registers two animated pages and puts the key handler into the Init scene that the base fixture
 * has already built. Tests then open pages, press Back and step game time past the closing
 * animation before they read the stack.
 */
#include <gtest/gtest.h>

#include <vector>

#include "src/framework/KeyCodeManager.h"
#include "src/framework/ui/LoadingPanel.h"
#include "src/tutorial/TutorialManager.h"
#include "tests/framework/ui/DialogFixture.h"

namespace dialogtest {
namespace {

using game::UIPageType;

constexpr UIPageType A = UIPageType::MailUI;
constexpr UIPageType B = UIPageType::MailInfoUI;

class BackKeyTest : public DialogFixture {
 protected:
  // The flag goes straight to KeyCodeManager, so a derived fixture can build the same scene with
  // the handler switched off.
  explicit BackKeyTest(bool enabled = true) {
    RegisterPage({A, game::UIPauseMode::Hide, game::UICloseMode::Hide, true, 0.1f});
    RegisterPage({B, game::UIPauseMode::Hide, game::UICloseMode::Hide, true, 0.1f});
    runtime.GetEngine()
        .Scenes()
        .GetSceneByName("Init")
        ->CreateGameObject("Keys")
        .AddComponent<game::KeyCodeManager>(enabled);
  }
  // The wait must outlast the 0.3 s "Close" state that BuildPage gives animated pages.
  void PressBack() {
    input.Back();
    runtime.Step(400);  // the top page's closing animation
  }
};

TEST_F(BackKeyTest, ClosesOnlyTheTopPageWithItsAnimation) {
  Open(A);
  Open(B);
  input.Back();
  runtime.Step(100);
  // Only 100 of the 300 ms have passed, so B still counts as open; the next step brings the total
  // to 400 ms.
  EXPECT_EQ(Module().OpenUICount(), 2);  // playing "Close"
  runtime.Step(300);
  EXPECT_EQ(Module().OpenUITypes(), std::vector<UIPageType>{A});
  EXPECT_TRUE(Page(A)->InFocus());
}

TEST_F(BackKeyTest, DoesNothingWithNoPageOpen) {
  PressBack();
  EXPECT_EQ(Module().OpenUICount(), 0);
  EXPECT_TRUE(events.empty());
}

TEST_F(BackKeyTest, LeavesTheLoadingOverlayAndThePagesBelowIt) {
  Open(A);
  game::LoadingPanel::Open("", false, false);
  runtime.StepFrames(2);
  PressBack();
  EXPECT_EQ(Module().OpenUITypes(), (std::vector<UIPageType>{A, UIPageType::LoadingUI}));
  // With the overlay gone, the same key press reaches A again.
  Module().CloseUI(UIPageType::LoadingUI, game::UICloseMode::Hide);
  PressBack();
  EXPECT_EQ(Module().OpenUICount(), 0);
}

TEST_F(BackKeyTest, DoesNothingWhileTheTutorialRuns) {
  auto& tutorial = runtime.GetEngine()
                       .Scenes()
                       .GetSceneByName("Init")
                       ->CreateGameObject("Tutorial")
                       .AddComponent<game::TutorialManager>();
  tutorial.InTutorial = true;
  Open(A);
  PressBack();
  EXPECT_EQ(Module().OpenUICount(), 1);
  tutorial.InTutorial = false;
  PressBack();
  EXPECT_EQ(Module().OpenUICount(), 0);
}

class BackKeySwitchedOffTest : public BackKeyTest {
 protected:
  BackKeySwitchedOffTest() : BackKeyTest(false) {}
};

TEST_F(BackKeySwitchedOffTest, DoesNothingWhenTheSceneLeavesItOff) {
  Open(A);
  PressBack();
  EXPECT_EQ(Module().OpenUICount(), 1);
}

}  // namespace
}  // namespace dialogtest
