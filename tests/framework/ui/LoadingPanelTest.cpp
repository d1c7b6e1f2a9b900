/*
 * Exercises the loading overlay against stepped time: its animated dots, the colour and bar picked
 * by the open data, its fade-out, and its removal along with the other pages. Tests open it
 * through the fixture helper, advance the runtime by chosen amounts and read the page's labels and
 * images directly. The expected dots depend on the total time stepped since the opening, so an
 * extra step in a test shifts the checks after it.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/TextLabel.h"
#include "src/framework/GameUtility.h"
#include "src/framework/ui/LoadingPanel.h"
#include "tests/framework/ui/DialogFixture.h"

namespace dialogtest {
namespace {

using game::LoadingPanel;
using game::UICloseMode;
using game::UIPageType;

class LoadingPanelTest : public DialogFixture {
 protected:
  // Two frames are stepped before the page is fetched, because a first opening does not have its
  // page ready at once. The page must exist by then, since it is returned by reference.
  LoadingPanel& OpenLoading(const std::string& key = "", bool black = false, bool bar = false) {
    LoadingPanel::Open(key, black, bar);
    runtime.StepFrames(2);
    return *dynamic_cast<LoadingPanel*>(Module().GetUI(UIPageType::LoadingUI));
  }
  static std::string Note(LoadingPanel& page) { return page._loadingText->GetText(); }
};

TEST_F(LoadingPanelTest, TheNoteTypesOneTwoThreeDotsEach300MsThenStartsOver) {
  LoadingPanel& page = OpenLoading();
  EXPECT_EQ(page.LoadingStringKey(), "^text_loading");
  // Drops the single dot shown after opening, leaving the bare text that the later steps are
  // compared with.
  const std::string note = Note(page).substr(0, Note(page).size() - 1);
  EXPECT_EQ(Note(page), note + ".");
  runtime.Step(300);
  EXPECT_EQ(Note(page), note + "..");
  runtime.Step(300);
  EXPECT_EQ(Note(page), note + "...");
  runtime.Step(300);
  EXPECT_EQ(Note(page), note + ".");
}

TEST_F(LoadingPanelTest, APageAboveAndClosedAgainLeavesExactlyOneDotsLoop) {
  RegisterPage({UIPageType::MailUI});
  LoadingPanel& page = OpenLoading();
  const std::string note = Note(page).substr(0, Note(page).size() - 1);
  Open(UIPageType::MailUI);
  // Long enough for three 300 ms ticks, so a loop still running under the cover would have changed
  // the dots.
  runtime.Step(1000);
  const std::string paused = Note(page);
  EXPECT_EQ(paused, note + ".");  // the loop stopped with the page covered
  Module().CloseUI(UIPageType::MailUI, UICloseMode::Hide);
  EXPECT_EQ(Note(page), note + "..");  // resumed on the dots it had
  runtime.Step(300);
  EXPECT_EQ(Note(page), note + "...");
  runtime.Step(300);
  EXPECT_EQ(Note(page), note + "....");  // the first cycle after a resume appends three
  runtime.Step(300);
  EXPECT_EQ(Note(page), note + ".");
}

TEST_F(LoadingPanelTest, PanelColourAndBarFollowTheOpenData) {
  LoadingPanel& black = OpenLoading("^text_wait", true, true);
  EXPECT_EQ(black._blockPanel->GetColor(), game::GameUtility::GameColor::Black);
  EXPECT_TRUE(black._progressBarArea->ActiveSelf());
  EXPECT_EQ(black.LoadingStringKey(), "^text_wait");
  LoadingPanel& dimmed = OpenLoading("", false, false);  // re-opened on top with new data
  EXPECT_EQ(dimmed._blockPanel->GetColor(), game::GameUtility::GameColor::Black15Alpha30);
  EXPECT_FALSE(dimmed._progressBarArea->ActiveSelf());
  EXPECT_EQ(Module().OpenUICount(), 1);
}

TEST_F(LoadingPanelTest, ProgressIsClampedShownAsAWholePercentAndIgnoredWhileHidden) {
  LoadingPanel& page = OpenLoading("", false, true);
  struct Row {
    float value;
    float fill;
    const char* text;
  };
  // The rows run in order and the last one leaves "13%", which the check after the loop relies on.
  // 100 clamps to a full bar, -2 to an empty one, and 0.125 is 12.5 percent, rounded up to 13.
  for (const Row& row : {Row{100.0f, 1.0f, "100%"}, Row{0.5f, 0.5f, "50%"}, Row{-2.0f, 0.0f, "0%"},
                         Row{0.125f, 0.125f, "13%"}}) {
    page.UpdateProgressBar(row.value);
    EXPECT_FLOAT_EQ(page._progressBar->GetFillAmount(), row.fill) << row.value;
    EXPECT_EQ(page._progressPercent->GetText(), row.text) << row.value;
  }
  page.SetupProgressBarActive(false);
  page.UpdateProgressBar(0.9f);
  EXPECT_EQ(page._progressPercent->GetText(), "13%");
}

TEST_F(LoadingPanelTest, TheFadeTakes500MsAndTheNextOpeningRestoresTheColours) {
  LoadingPanel& page = OpenLoading();
  engine::Task<void> fade = page.GetCloseAnimationTask();
  // The module gets a fade task of its own; the first stays with the test so that its completion
  // can be queried.
  Module().CloseUIAsync(UIPageType::LoadingUI, UICloseMode::Hide, page.GetCloseAnimationTask());
  runtime.Step(250);
  EXPECT_GT(page._blockPanel->GetColor().a, 0.0f);
  EXPECT_LT(page._blockPanel->GetColor().a, game::GameUtility::GameColor::Black15Alpha30.a);
  EXPECT_FALSE(fade.IsDone());
  EXPECT_EQ(Module().OpenUICount(), 1);
  // Brings the total to 510 ms, just past the 500 ms fade, after which the page also leaves the
  // stack.
  runtime.Step(260);
  EXPECT_TRUE(fade.IsDone());
  EXPECT_EQ(page._loadingText->GetColor(), render::Color::Clear());
  EXPECT_EQ(Module().OpenUICount(), 0);

  OpenLoading("", true, false);
  EXPECT_EQ(page._loadingText->GetColor(), game::GameUtility::GameColor::White);
  EXPECT_EQ(page._blockPanel->GetColor(), game::GameUtility::GameColor::Black);
}

TEST_F(LoadingPanelTest, RemoveAllDestroysTheOverlayAndItsLoop) {
  OpenLoading();
  Module().RemoveAllUIs();
  // Gives a dots loop that outlived its page three chances to touch the destroyed label.
  runtime.Step(1000);
  EXPECT_EQ(Module().GetUI(UIPageType::LoadingUI), nullptr);
  EXPECT_EQ(Module().OpenUICount(), 0);
}

}  // namespace
}  // namespace dialogtest
