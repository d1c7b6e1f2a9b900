/*
 * Drives a popup page through opening, closing and background taps on a simulated clock, and
 * checks when its callbacks fire and when it leaves the module's stack. Most tests open the page
 * through OpenAnimated, move time with runtime.Step in milliseconds, then read the page's
 * counters, OpenUICount or the recorded events. The steps are chosen to land on either side of a
 * deadline, so changing one duration usually means recomputing the sums that follow it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/framework/ui/DialogFixture.h"

namespace dialogtest {
namespace {

using game::UICloseMode;
using game::UIPageType;
using game::UIPauseMode;

constexpr UIPageType kPage = UIPageType::MailUI;
constexpr UIPageType kOther = UIPageType::MailInfoUI;

class UIPageAnimatorTest : public DialogFixture {
 protected:
  // openSeconds is in seconds while runtime.Step takes milliseconds, so 0.5f is passed by a total
  // of 500 stepped milliseconds.
  RecordingPage& OpenAnimated(float openSeconds = 0.5f, bool background = false) {
    RegisterPage({kPage, UIPauseMode::Hide, UICloseMode::Hide, true, openSeconds, background});
    Open(kPage);
    return *Page(kPage);
  }
};

TEST_F(UIPageAnimatorTest, LifeCycleRunsInOrderAndOnOpenedWaitsForTheOpeningAnimation) {
  RecordingPage& page = OpenAnimated(0.5f);
  EXPECT_EQ(page.calls, (std::vector<std::string>{"OnInit", "PreOpen", "OnOpen"}));
  runtime.Step(400);
  EXPECT_EQ(page.opened, 0);
  // 400 + 150 = 550 ms, the first step that ends beyond the 500 ms animation.
  runtime.Step(150);
  EXPECT_EQ(page.opened, 1);
  runtime.Step(1000);
  EXPECT_EQ(page.opened, 1);  // once per opening
}

TEST_F(UIPageAnimatorTest, APageClosedBeforeItsAnimationEndsNeverGetsOnOpened) {
  RecordingPage& page = OpenAnimated(0.5f);
  runtime.Step(100);
  Module().CloseUI(kPage, UICloseMode::Hide);
  runtime.Step(1000);
  EXPECT_EQ(page.opened, 0);
  Open(kPage);  // the next opening waits afresh
  runtime.Step(600);
  EXPECT_EQ(page.opened, 1);
}

TEST_F(UIPageAnimatorTest, APageWithoutAnAnimatorGetsOnOpenedAtOnceAndClosesAtOnce) {
  RegisterPage({kPage});
  Open(kPage);
  EXPECT_EQ(Page(kPage)->opened, 1);
  Page(kPage)->CloseUI();
  EXPECT_EQ(Module().OpenUICount(), 0);
}

TEST_F(UIPageAnimatorTest, CloseUIPlaysCloseAndLeavesTheStackAfter300Ms) {
  RecordingPage& page = OpenAnimated(0.1f);
  RegisterPage({kOther});
  page.CloseUI();
  runtime.Step(10);
  EXPECT_EQ(page.GetGameObject().GetComponent<ui::Animator>()->GetCurrentAnimatorStateInfo().name,
            "Close");
  // 10 + 280 = 290 ms is just short of the 300 ms wait; the next 20 ms bring it to 310.
  runtime.Step(280);
  EXPECT_EQ(Module().OpenUICount(), 1);
  runtime.Step(20);
  EXPECT_EQ(Module().OpenUICount(), 0);
  EXPECT_EQ(events, (std::vector<std::string>{"OpenedFirstPopup", "ClosedAllPopups"}));
}

TEST_F(UIPageAnimatorTest, AReopeningDuringTheCloseWaitDoesNotStopTheClose) {
  RecordingPage& page = OpenAnimated(0.1f);
  page.CloseUI();
  runtime.Step(100);
  Open(kPage);
  // This is 350 ms after CloseUI but only 250 ms after the reopening. A wait restarted by Open
  // would still be running here, so the count of 0 shows that the first wait ran on.
  runtime.Step(250);
  EXPECT_EQ(Module().OpenUICount(), 0);
}

TEST_F(UIPageAnimatorTest, TheCloseWaitDiesWithThePage) {
  RegisterPage({kOther});
  RecordingPage& page = OpenAnimated(0.1f);
  Open(kOther);
  page.CloseUI();
  runtime.Step(100);
  Module().RemoveAllUIs();
  Open(kOther);
  // 100 + 400 ms passes the 300 ms at which the removed page's close was due. The newly opened
  // kOther must still be there.
  runtime.Step(400);
  EXPECT_EQ(Module().OpenUITypes(), std::vector<UIPageType>{kOther});
}

TEST_F(UIPageAnimatorTest, CloseAllEmptiesTheStackOverTheNext300Ms) {
  RegisterPage({kOther, UIPauseMode::Hide, UICloseMode::Hide, true, 0.1f});
  OpenAnimated(0.1f);
  Open(kOther);
  Module().CloseAllUIs();
  runtime.Step(250);
  EXPECT_EQ(Module().OpenUICount(), 2);
  runtime.Step(100);
  EXPECT_EQ(Module().OpenUICount(), 0);
}

TEST_F(UIPageAnimatorTest, ABackgroundTapClosesAPageThatAllowsItWithTheClickSound) {
  OpenAnimated(0.1f, true);
  runtime.Step(200);
  input.TapAt({20, 20});  // beside the box, on the page's background
  runtime.Step(350);
  EXPECT_EQ(Module().OpenUICount(), 0);
  EXPECT_EQ(ButtonClicksPlayed(), 1);
}

TEST_F(UIPageAnimatorTest, ABackgroundTapIsIgnoredByAPageThatRefusesIt) {
  RecordingPage& page = OpenAnimated(0.1f, true);
  page.allowBackgroundClose = false;
  runtime.Step(200);
  input.TapAt({20, 20});  // beside the box, on the page's background
  runtime.Step(350);
  EXPECT_EQ(Module().OpenUICount(), 1);
  EXPECT_EQ(ButtonClicksPlayed(), 0);
}

TEST_F(UIPageAnimatorTest, UpdatesRunOnlyWhileInFocus) {
  RecordingPage& page = OpenAnimated(0.1f);
  runtime.StepFrames(3);
  EXPECT_GT(page.updates, 0);
  Module().CloseUI(kPage, UICloseMode::Hide);
  // Read after the close, so updates made while the page was in focus are not held against it.
  const int updates = page.updates;
  runtime.StepFrames(3);
  EXPECT_EQ(page.updates, updates);
}

}  // namespace
}  // namespace dialogtest
