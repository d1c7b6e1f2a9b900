/*
 * Drives the main screen's tab bar, swipe gesture and page switching, mostly through simulated
 * taps and drags. Pages are numbered from 0 to 4 as shop, friend, map, slot and settings, and the
 * map is current at the start. The fixture's pages write their Init, Pause and Resume calls into
 * one shared list, which tests clear before a step whose calls they compare. Those calls happen at
 * the tap itself, while positions and tutorial events follow the 0.3 s slide, so tests step the
 * runtime before checking them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/ui/CanvasGroup.h"
#include "src/framework/EventModule.h"
#include "src/framework/ui/OptionPopupData.h"
#include "src/slot/NavTabButton.h"
#include "tests/slot/MainScreenFixture.h"

namespace mainscreen {
namespace {

using Calls = std::vector<std::string>;

class TabNavigationTest : public MainScreenFixture {
 protected:
  // Outlasts the 0.3 s slide by 0.1 s, so the pages are at rest afterwards.
  void SettleSlide() { runtime.Step(400); }
  // A straight drag by (dx, dy) screen pixels over `ms`, from the middle of the screen.
  void Swipe(float dx, float dy, double ms) {
    // Fixed in pixels, so it is the middle only on a 360 by 640 screen. A negative dx drags left,
    // towards the page with the next higher index.
    const ui::Vector2 start{180.0f, 320.0f};
    input.DragAlong({start, {start.x + dx, start.y + dy}}, ms);
    runtime.StepFrames(1);
  }
  int tutorialEvents = 0;
  void CountTutorialEvents() {
    game::GameCore::Event()->Subscribe(game::EventType::Tutorial,
                                       game::EventModule::EventHandle::FromFunction(
                                           [this](const game::EventArgs&) { ++tutorialEvents; }),
                                       false);
  }
};

TEST_F(TabNavigationTest, StartInitialisesEveryPageResumesTheDefaultAndSelectsTheMapButton) {
  BuildGameScene();
  EXPECT_EQ(tabs->CurrentTabPageIndex, 2) << "the default page is current before Init";
  tabs->Init();
  EXPECT_EQ(calls, (Calls{"Init 0", "Init 1", "Init 2", "Init 3", "Init 4", "Resume 2"}));
  // Cleared so that the next check sees only what the bar's own Init causes.
  calls.clear();
  bar->Init();
  EXPECT_EQ(bar->SelectedButton(), bar->GoMapPageButton());
  EXPECT_EQ(calls, Calls{}) << "the default button selects the page that is already current";
  auto* map = dynamic_cast<game::NavTabButton*>(bar->GoMapPageButton());
  ASSERT_NE(map, nullptr);
  // The selected tab's name is enlarged to 1.1; a deselected one goes back to 1.0.
  EXPECT_FLOAT_EQ(map->_buttonNameTransfrom->GetLocalScale().x, 1.1f);
  SettleSlide();
  ExpectPagesInLineBehind(2);
}

TEST_F(TabNavigationTest, EachTabTapPausesTheOldPageResumesTheNewAndSlidesInALine) {
  StartMainScreen();
  // Tab clicks are logged on level 1; on level 2 the same taps log no click_button event.
  game::PlayerDataController::SetNowLevel(1);
  struct Row {
    const char* tab;
    int index;
    Calls calls;
  };
  // The order of the rows matters, because each one pauses the page that the row before it opened:
  // 2 to 0, 1, 3, 4 and back to 2.
  const std::vector<Row> rows = {
      {"Shop", 0, {"Pause 2", "Resume 0"}}, {"Friend", 1, {"Pause 0", "Resume 1"}},
      {"Slot", 3, {"Pause 1", "Resume 3"}}, {"Settings", 4, {"Pause 3", "Resume 4"}},
      {"Map", 2, {"Pause 4", "Resume 2"}},
  };
  for (const Row& row : rows) {
    calls.clear();
    game::FirebaseManager::ClearRecordedEvents();
    ASSERT_TRUE(input.Tap(TabPath(row.tab))) << input.LastError();
    EXPECT_EQ(calls, row.calls) << row.tab;
    EXPECT_EQ(tabs->CurrentTabPageIndex, row.index);
    EXPECT_EQ(bar->SelectedButton(), bar->ButtonOf(row.index));
    EXPECT_EQ(ClickEvents(), Calls{"click_button TabPage_" + std::to_string(row.index)});
    SettleSlide();
    ExpectPagesInLineBehind(row.index);
  }
  auto* settings = dynamic_cast<game::NavTabButton*>(bar->GoSettingsButton());
  EXPECT_FLOAT_EQ(settings->_buttonNameTransfrom->GetLocalScale().x, 1.0f) << "deselected";
}

// The map is already selected at the start, so even the first tap here counts as a second one: its
// listener runs and no page is paused or resumed.
TEST_F(TabNavigationTest, ASecondTapOnTheSelectedTabRunsItsOwnActionOnly) {
  StartMainScreen();
  int secondTaps = 0;
  bar->GoMapPageButton()->AddHasClickedListener([&] { ++secondTaps; });
  ASSERT_TRUE(input.Tap(TabPath("Map")));
  EXPECT_EQ(secondTaps, 1);
  EXPECT_EQ(calls, Calls{});
}

TEST_F(TabNavigationTest, ATabTappedDuringASlideStopsItWhereItIsAndSlidesOnFromThere) {
  StartMainScreen();
  ASSERT_TRUE(input.Tap(TabPath("Slot")));
  runtime.Step(100);
  // The slot page starts one screen width to the right, at 360, and slides to 0, so partway
  // through it must lie strictly between the two.
  const float midway = PageX(3);
  EXPECT_GT(midway, 0.0f);
  EXPECT_LT(midway, 360.0f);
  ASSERT_TRUE(input.Tap(TabPath("Friend")));
  EXPECT_EQ(calls, (Calls{"Pause 2", "Resume 3", "Pause 3", "Resume 1"}));
  // With the friend page as the new target, the slot page heads right again. Had the first slide
  // been jumped to its end at 0, one frame could not carry it past the midway point.
  runtime.StepFrames(1);
  EXPECT_GT(PageX(3), midway) << "the second slide starts where the first stopped";
  // After 100 ms the first slide had at most 0.2 s left, so a page still moving after another 250
  // ms proves that the full duration began again.
  runtime.Step(250);
  EXPECT_NE(PageX(1), 0.0f) << "a fresh 0.3 s slide, not the rest of the first";
  SettleSlide();
  ExpectPagesInLineBehind(1);
}

TEST_F(TabNavigationTest, SwitchingToTheCurrentPageOnlyBringsThePagesBackIntoLine) {
  StartMainScreen();
  // Pushes one page out of line by hand, so that the switch has something to put right although
  // the current page does not change.
  pages[3]->_rectTransform->SetAnchoredPosition({50.0f, 0.0f});
  tabs->SwitchToTabPage(2);
  EXPECT_EQ(calls, Calls{});
  EXPECT_TRUE(game::FirebaseManager::RecordedEvents().empty());
  SettleSlide();
  ExpectPagesInLineBehind(2);
  // The nearest indices outside the five pages: neither changes the current page, and the lookup
  // gives null for both.
  for (int index : {-1, 5}) {
    tabs->SwitchToTabPage(index);
    EXPECT_EQ(tabs->GetSpecificTabPage(index), nullptr);
  }
  EXPECT_EQ(tabs->CurrentTabPageIndex, 2);
}

TEST_F(TabNavigationTest, WithoutTheShopTheButtonIsHiddenAndItsPageUnreachable) {
  game::GameUtility::SetSystemParams({{1, 0}, {3, 1}});
  // Set in the start hook so that the page is already unavailable when the screen starts.
  beforeStart = [this] { pages[0]->available = false; };
  StartMainScreen();
  EXPECT_FALSE(bar->GoShopPageButton()->GetGameObject().ActiveSelf());
  // Triggering the button and switching directly are both refused; the swipe from the friend page
  // below tries the third way in.
  bar->TriggerSpecificButton(0);
  tabs->SwitchToTabPage(0);
  EXPECT_EQ(tabs->CurrentTabPageIndex, 2);
  ASSERT_TRUE(input.Tap(TabPath("Friend")));
  calls.clear();
  Swipe(80.0f, 0.0f, 100);  // towards the shop: the touch's one swipe, and nothing happens
  EXPECT_EQ(tabs->CurrentTabPageIndex, 1);
  EXPECT_EQ(calls, Calls{});
}

TEST_F(TabNavigationTest, AClickBuildHintIsSentOncePerRaiseAndNoClickOutsideTheFirstCity) {
  StartMainScreen();
  game::PlayerDataController::SetNowLevel(2);
  ASSERT_TRUE(input.Tap(TabPath("Slot")));
  // Raised once for the three taps that follow. The first event sent lowers it again, so the later
  // taps add nothing.
  controller->CanSendClickedHintEvent = true;
  ASSERT_TRUE(input.Tap(TabPath("Map")));
  ASSERT_TRUE(input.Tap(TabPath("Slot")));
  ASSERT_TRUE(input.Tap(TabPath("Map")));
  EXPECT_EQ(ClickEvents(), Calls{"click_build_hint Nav_Button"});
  EXPECT_FALSE(controller->CanSendClickedHintEvent);
}

// One drag from the map in screen pixels and its duration. An expectedTab of 2 means that the drag
// must not count as a swipe.
struct SwipeCase {
  const char* name;
  float dx;
  float dy;
  double ms;
  int expectedTab;  // from the map (2)
};

class SwipeThresholdTest : public TabNavigationTest,
                           public ::testing::WithParamInterface<SwipeCase> {};

// 360 pixels wide: more than 54 across and more than 57.6 in all, within 0.4 s of the touch's
// start, within 55 degrees of horizontal.
TEST_P(SwipeThresholdTest, FromTheMap) {
  StartMainScreen();
  const SwipeCase& row = GetParam();
  Swipe(row.dx, row.dy, row.ms);
  EXPECT_EQ(tabs->CurrentTabPageIndex, row.expectedTab) << row.name;
  EXPECT_EQ(bar->SelectedButton(), bar->ButtonOf(row.expectedTab)) << "a swipe is a tap";
}

// The drag runs at an even speed, which decides the slow cases: 70 pixels in 600 ms pass 57.6 only
// after about 494 ms, too late, while 100 pixels in 500 ms pass it after 288 ms. For the angles,
// (60, 104) is about 60 degrees and fails, while (60, 80) is about 53 and passes. The 300 pixel
// drag is more than five times the distance, yet moves one page only.
INSTANTIATE_TEST_SUITE_P(
    Table, SwipeThresholdTest,
    ::testing::Values(SwipeCase{"short", -50, 0, 100, 2},
                      SwipeCase{"across enough, not far enough in all", -57, 0, 100, 2},
                      SwipeCase{"left just past both", -59, 0, 100, 3},
                      SwipeCase{"right just past both", 59, 0, 100, 1},
                      SwipeCase{"far left fires once", -300, 0, 200, 3},
                      SwipeCase{"45 degrees", -60, 60, 100, 3},
                      SwipeCase{"too steep", -60, 104, 100, 2},
                      SwipeCase{"steep but within 55 degrees", -60, 80, 100, 3},
                      SwipeCase{"vertical", 0, 200, 100, 2},
                      SwipeCase{"too slow: the threshold passes after 0.4 s", -70, 0, 600, 2},
                      SwipeCase{"slow but past it in time", -100, 0, 500, 3}),
    [](const ::testing::TestParamInfo<SwipeCase>& info) {
      // GoogleTest takes only letters, digits and underscores in these names, so "45 degrees"
      // becomes "45_degrees". The results must stay distinct, as duplicate names are refused.
      std::string name = info.param.name;
      for (char& c : name)
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST_F(TabNavigationTest, AWideScreenScalesTheThresholds) {
  // The width is three times 360, so the limits triple as well: 54 to 162 across and 57.6 to 172.8
  // in all. A drag of 170 passes only the first, and one of 175 passes both.
  uiSystem.SetScreenSizeOverride({1080.0f, 1920.0f});
  StartMainScreen();
  EXPECT_FLOAT_EQ(swipe->TriggerDistanceX(), 162.0f);
  EXPECT_FLOAT_EQ(swipe->TriggerDistance(), 172.8f);
  Swipe(-170.0f, 0.0f, 100);
  EXPECT_EQ(tabs->CurrentTabPageIndex, 2);
  Swipe(-175.0f, 0.0f, 100);
  EXPECT_EQ(tabs->CurrentTabPageIndex, 3);
}

TEST_F(TabNavigationTest, NoSwipeBeyondTheEnds) {
  StartMainScreen();
  ASSERT_TRUE(input.Tap(TabPath("Settings")));
  // At 100 pixels the drag is well past both limits, so only the lack of a further page can stop
  // it.
  Swipe(-100.0f, 0.0f, 100);
  EXPECT_EQ(tabs->CurrentTabPageIndex, 4);
  ASSERT_TRUE(input.Tap(TabPath("Shop")));
  Swipe(100.0f, 0.0f, 100);
  EXPECT_EQ(tabs->CurrentTabPageIndex, 0);
}

TEST_F(TabNavigationTest, NoSwipeWhileADialogIsOpenAndAgainOnceTheLastCloses) {
  StartMainScreen();
  auto* pagesModule = game::GameCore::UI();
  game::OptionPopupData question;
  question.TitleKey = "^text_warning!";
  pagesModule->OpenUI(game::UIPageType::OptionsPopup, std::any(question), true,
                      game::UIPauseMode::Hide);
  runtime.Step(500);
  ASSERT_FALSE(swipe->CanTrigger);
  // The same drag is repeated after the dialog closes, so the different outcome comes from
  // CanTrigger and not from the gesture.
  Swipe(-100.0f, 0.0f, 100);
  EXPECT_EQ(tabs->CurrentTabPageIndex, 2);
  pagesModule->CloseUI(game::UIPageType::OptionsPopup, game::UICloseMode::Hide);
  runtime.Step(1000);
  ASSERT_TRUE(swipe->CanTrigger);
  Swipe(-100.0f, 0.0f, 100);
  EXPECT_EQ(tabs->CurrentTabPageIndex, 3);
}

TEST_F(TabNavigationTest, TheTutorialKeepsSwipingOffAndHearsTheMapToSlotSlide) {
  StartMainScreen();
  CountTutorialEvents();
  tutorial->InTutorial = true;
  // Asking for the gesture during the tutorial must not turn it on, as the drag that follows
  // shows.
  controller->EnableSwipeGesture(true);
  Swipe(-100.0f, 0.0f, 100);
  EXPECT_EQ(tabs->CurrentTabPageIndex, 2);

  ASSERT_TRUE(input.Tap(TabPath("Slot")));
  // Stops short of the slide's end even with the tap's own few frames added; the next 100 ms carry
  // it past.
  runtime.Step(250);
  EXPECT_EQ(tutorialEvents, 0) << "only when the 0.3 s slide ends";
  runtime.Step(100);
  EXPECT_EQ(tutorialEvents, 1);
  struct Row {
    const char* tab;
    int events;
  };
  // Continues from the slot page. Leaving it for the friend page raises an event, but reaching it
  // from settings or friend does not, so the page a slide comes from matters as well as its
  // target.
  for (const Row& row : {Row{"Settings", 0}, Row{"Slot", 0}, Row{"Friend", 1}, Row{"Slot", 0}}) {
    tutorialEvents = 0;
    ASSERT_TRUE(input.Tap(TabPath(row.tab)));
    SettleSlide();
    EXPECT_EQ(tutorialEvents, row.events) << row.tab;
  }
  tutorialEvents = 0;
  tabs->SwitchToTabPage(1);
  tabs->SwitchToTabPage(1);  // the same page still ends its slide with the event
  SettleSlide();
  EXPECT_EQ(tutorialEvents, 1) << "the first slide was stopped, not completed";
  // The recorder is not cleared in this test, so this covers every tap above.
  EXPECT_TRUE(game::FirebaseManager::RecordedEvents().empty()) << "no click analytics";
}

TEST_F(TabNavigationTest, TheBarSlidesOutOfReachAndBack) {
  StartMainScreen();
  auto& rect = *bar->_rectTransform;
  // Read before the bar moves, as both later positions are measured against it.
  const float shown = rect.GetAnchoredPosition().y;
  bar->Pause();
  runtime.Step(450);
  EXPECT_FLOAT_EQ(rect.GetAnchoredPosition().y, shown - bar->_hideDistance);
  EXPECT_FALSE(bar->_canvasGroup->GetBlocksRaycasts());
  // The tap itself reports failure, because the hidden bar no longer blocks raycasts and the tab
  // cannot be hit.
  EXPECT_FALSE(input.Tap(TabPath("Slot")));
  EXPECT_EQ(tabs->CurrentTabPageIndex, 2);
  bar->Resume();
  runtime.Step(450);
  EXPECT_FLOAT_EQ(rect.GetAnchoredPosition().y, shown);
  EXPECT_TRUE(bar->_canvasGroup->GetBlocksRaycasts());
  EXPECT_TRUE(input.Tap(TabPath("Slot")));
  EXPECT_EQ(tabs->CurrentTabPageIndex, 3);
}

}  // namespace
}  // namespace mainscreen
