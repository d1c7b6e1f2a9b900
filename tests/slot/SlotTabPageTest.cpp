/*
 * Checks the slot page inside the main screen: energy recovery and its countdown, the locks during
 * a spin, the build hint, the shields and the coin display. Recovery grants 5 energy for each
 * whole hour since the last refill on the server's clock, stops at 50 and hides the countdown
 * there. The recovery tests set an energy and a refill time, switch to the page, step the runtime
 * and read balances and texts. Time spent on another tab is made up when the page is shown again.
 * Several tests run the same steps with the tutorial off and on, because the page behaves
 * differently there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "tests/slot/SlotPageFixture.h"

namespace slotpage {
namespace {

constexpr int64_t kHourMs = 3600 * 1000;

class SlotTabPageTest : public SlotPageFixture {
 protected:
  using SlotPageFixture::SlotPageFixture;

  // The slot page comes back `awayMs` after the last refill, with `energy` left; the switch
  // is the tab bar's, in this very frame, so no frame time is added.
  void ComeBackAfter(int64_t awayMs, int32_t energy) {
    // The screen has to exist before the balances are set, and the balances before the switch,
    // because showing the page is what runs the catch-up. A negative awayMs dates the refill in
    // the future.
    StartMainScreen();
    game::PlayerDataController::SetEnergyCount(energy);
    game::PlayerDataController::SetLastEnergyTime(ServerNowMs() - awayMs);
    bar->TriggerSpecificButton(3);
  }
  int32_t Energy() const { return game::PlayerDataController::EnergyCount(); }
  std::string BarText() const { return page->_sliderText->GetText(); }
  float BarValue() const { return page->_energySlider->GetValue(); }
  // Reads whether the bar's canvas group takes touches, so "shown" here means that it can be used.
  bool TabBarShown() const { return bar->_canvasGroup->GetBlocksRaycasts(); }
};

// Recovery between server updates, counted on the server's clock (two hours ahead of the
// device's here): the catch-up on coming back, then one more second on the page.
struct RecoveryCase {
  // energyOnResume is energyBefore plus 5 for each whole hour in elapsedSec, at most 50. The part
  // of an hour left over sets the countdown.
  int64_t elapsedSec;
  int32_t energyBefore;
  int32_t energyOnResume;
  std::optional<std::string> countdown;  // none: the group is hidden
  // Differs from energyOnResume when the hour ends within that second: at 3599 s, 45 stays 45 on
  // resuming and becomes 50 one second later.
  int32_t energyOneSecondLater;
};

class RecoveryTest : public SlotTabPageTest, public ::testing::WithParamInterface<RecoveryCase> {};

TEST_P(RecoveryTest, CatchesUpFromTheLastRefillAndCountsOn) {
  const RecoveryCase& row = GetParam();
  ComeBackAfter(row.elapsedSec * 1000, row.energyBefore);
  runtime.StepFrames(1);
  EXPECT_EQ(Energy(), row.energyOnResume);
  EXPECT_EQ(RecoveryShown(), row.countdown.has_value());
  EXPECT_EQ(page->IsCountingDown(), row.countdown.has_value());
  if (row.countdown) {
    EXPECT_EQ(CountdownText(), "+5 spins in " + *row.countdown);
  }
  runtime.Step(1000);
  EXPECT_EQ(Energy(), row.energyOneSecondLater);
  EXPECT_EQ(BarText(), std::to_string(row.energyOneSecondLater) + "/50");
}

// 9000 s are two and a half hours. From 30 that gives 30 + 2 * 5 = 40 with 1800 s to go, shown as
// "30:00"; from 42 it would give 52, so it stops at 50 and the countdown is hidden.
INSTANTIATE_TEST_SUITE_P(
    ElapsedTimes, RecoveryTest,
    ::testing::Values(
        RecoveryCase{0, 45, 45, "60:00", 45}, RecoveryCase{3599, 45, 45, "00:01", 50},
        RecoveryCase{3600, 30, 35, "60:00", 35}, RecoveryCase{7199, 30, 35, "00:01", 40},
        // Two whole hours are two recoveries and a fresh hour, not a third at once.
        RecoveryCase{7200, 30, 40, "60:00", 40}, RecoveryCase{9000, 30, 40, "30:00", 40},
        RecoveryCase{9000, 42, 50, std::nullopt, 50}, RecoveryCase{3599, 48, 48, "00:01", 50},
        RecoveryCase{100 * 3600, 10, 50, std::nullopt, 50},
        // A refill the server dates a little ahead of now counts as now.
        RecoveryCase{-30, 45, 45, "60:00", 45}));

TEST_F(SlotTabPageTest, AnHourOnThePageAt45FillsUpAndTheCountdownStops) {
  ComeBackAfter(0, 45);
  // At 100 ms a frame, an hour takes 36000 frames.
  runtime.SetFrameMs(100.0);  // hours of frames
  // The extra 100 ms is one more frame, which carries the clock past the full hour.
  runtime.Step(3600 * 1000 + 100);
  EXPECT_EQ(Energy(), 50);
  EXPECT_FALSE(RecoveryShown());
  EXPECT_FALSE(page->IsCountingDown());
  runtime.Step(2 * 3600 * 1000);
  EXPECT_EQ(Energy(), 50);
}

TEST_F(SlotTabPageTest, DroppingBelowTheCapStartsAnHourFromTheServersNow) {
  // The refill time is five hours old while the energy is full. Those hours must not count once
  // energy is spent, or the 49 would jump straight back to 50.
  ComeBackAfter(5 * kHourMs, 50);
  EXPECT_FALSE(RecoveryShown());
  game::EnergyManager::Instance()->Cost(1);
  runtime.StepFrames(1);
  runtime.SetFrameMs(100.0);
  EXPECT_TRUE(RecoveryShown());
  EXPECT_EQ(CountdownText(), "+5 spins in 60:00");
  EXPECT_EQ(BarText(), "49/50");
  EXPECT_EQ(page->_energyCountText->GetText(), "49");
  // The refill time was moved to the server's now when the energy was spent. The tolerance leaves
  // room for the frames since then.
  EXPECT_NEAR(static_cast<double>(*game::PlayerDataController::LastEnergyTime()),
              static_cast<double>(ServerNowMs()), 100.0);
  runtime.Step(400);
  EXPECT_FLOAT_EQ(BarValue(), 49.0f);
  runtime.Step(3600 * 1000);
  // 49 + 5 would be 54, so the refill is cut off at 50.
  EXPECT_EQ(Energy(), 50);
}

TEST_F(SlotTabPageTest, TimeOffThePageIsCaughtUpOnTheNextVisit) {
  ComeBackAfter(0, 20);
  runtime.Step(1000);
  ASSERT_TRUE(input.Tap(TabPath("Map")));
  runtime.SetFrameMs(100.0);
  runtime.Step(2 * 3600 * 1000);  // the countdown does not run off the page
  runtime.SetFrameMs(10.0);
  // The two hours are not lost, just not counted yet. Showing the page again adds them in one go:
  // 20 + 2 * 5 = 30.
  EXPECT_EQ(Energy(), 20);
  EXPECT_FALSE(page->IsCountingDown());
  ShowSlotPage();
  EXPECT_EQ(Energy(), 30);
  runtime.StepFrames(1);
  EXPECT_EQ(CountdownText(), "+5 spins in 59:58");  // two hours and two seconds since
}

TEST_F(SlotTabPageTest, InTheTutorialThePageCountsNoRecoveryAndHidesItsHints) {
  StartMainScreen();
  tutorial->InTutorial = true;
  game::PlayerDataController::SetEnergyCount(30);
  // Outside the tutorial five hours would add 25 and fill the 30 up to 50, so an unchanged 30
  // shows that no catch-up ran.
  game::PlayerDataController::SetLastEnergyTime(ServerNowMs() - 5 * kHourMs);
  bar->TriggerSpecificButton(3);
  runtime.Step(1000);
  EXPECT_EQ(Energy(), 30);
  EXPECT_FALSE(RecoveryShown());
  EXPECT_FALSE(page->IsCountingDown());
  EXPECT_FALSE(page->_holdForSpinText->GetGameObject().ActiveSelf());
  EXPECT_FALSE(page->_achievementEntrance->GetGameObject().ActiveSelf());
}

// Coins won on the slot page refresh the build hint, except in the tutorial, whose script
// points at the controls itself.
TEST_F(SlotTabPageTest, CoinsWonInTheTutorialLeaveTheBuildHintAlone) {
  for (const bool inTutorial : {false, true}) {
    SCOPED_TRACE(inTutorial);
    // The screen is built in the first pass and used again in the second, so what the first pass
    // changed has to be reset by hand below.
    if (page == nullptr)
      StartOnSlotPage();
    tutorial->InTutorial = inTutorial;
    game::PlayerDataController::SetCoinCount(0);
    game::PlayerDataController::SetHousePriceList(
        std::make_shared<game::PlayerDataController::PriceMap>(
            game::PlayerDataController::PriceMap{{0, 100}, {1, 300}}));
    // Brings the count back to 0 for the new prices and no coins. Without this the second pass
    // would start from the 1 that the first one left.
    controller->SetupBuildHint();
    page->UpdateBuildHint();
    ASSERT_EQ(controller->CanBuildHouseCount, 0);
    // 200 coins cover the house for 100 but not the one for 300, so the hint goes from 0 to 1.
    game::CoinManager::Instance()->Get(200);
    runtime.StepFrames(1);
    EXPECT_EQ(controller->CanBuildHouseCount, inTutorial ? 0 : 1);
    EXPECT_EQ(page->_hintText->GetText(), inTutorial ? "0" : "1");
  }
}

TEST_F(SlotTabPageTest, TheCountdownTextPutsTheTimeFirstInJapanese) {
  struct Case {
    engine::SystemLanguage language;
    const char* text;
  };
  for (const Case row : {Case{engine::SystemLanguage::English, "+5 spins in 59:07"},
                         Case{engine::SystemLanguage::Japanese, "59:07後に+5スピン"}}) {
    runtime.GetDevice().language = row.language;
    game::I18N::instance()->setLanguage(row.language == engine::SystemLanguage::Japanese
                                            ? game::LanguageCode::JP
                                            : game::LanguageCode::EN);
    if (page == nullptr)
      StartMainScreen();
    game::PlayerDataController::SetEnergyCount(40);
    // 52.5 s of the hour are gone, which leaves 3547.5 s or 59 minutes and 7.5 seconds, shown as
    // 59:07.
    game::PlayerDataController::SetLastEnergyTime(ServerNowMs() - 52500);
    ShowSlotPage();
    runtime.StepFrames(1);
    EXPECT_EQ(CountdownText(), row.text);
    // Leaves the page so that the next pass enters it anew after the language has changed.
    ASSERT_TRUE(input.Tap(TabPath("Map")));
    runtime.Step(600);
  }
}

// While a spin runs the page cannot be left: its controls, the tab bar and the swipe are
// locked, and the end of the spin frees them again. In the tutorial nothing changes.
TEST_F(SlotTabPageTest, ASpinLocksThePageTheTabBarAndTheSwipe) {
  for (const bool inTutorial : {false, true}) {
    SCOPED_TRACE(inTutorial);
    if (page == nullptr)
      StartOnSlotPage();
    tutorial->InTutorial = inTutorial;
    ASSERT_TRUE(page->_uiCanvasGroup->IsInteractable());
    // Reports a running spin directly, so the locks are tested without a request or turning reels.
    slot->CheckIsSpiningAction(true);
    runtime.Step(600);
    // Outside the tutorial the controls must be locked and in it they must stay usable, so the
    // expected value is inTutorial itself.
    EXPECT_EQ(page->_uiCanvasGroup->IsInteractable(), inTutorial);
    EXPECT_EQ(swipe->CanTrigger, inTutorial);
    EXPECT_EQ(TabBarShown(), inTutorial);
    if (inTutorial)
      break;
    // The results of these inputs are ignored, because they are meant to have no effect. The swipe
    // is tried in both directions, and the page index below has to remain 3.
    input.Tap("Main/Tabs/SlotPage/Controls/TopNav/BackButton");
    input.Drag("Main/Tabs/SlotPage/Machine", {-200.0f, 0.0f}, 150.0);
    input.Drag("Main/Tabs/SlotPage/Machine", {200.0f, 0.0f}, 150.0);
    runtime.Step(600);
    EXPECT_EQ(tabs->CurrentTabPageIndex, 3);
    slot->CheckIsSpiningAction(false);
    runtime.Step(600);
    EXPECT_TRUE(page->_uiCanvasGroup->IsInteractable());
    EXPECT_TRUE(swipe->CanTrigger);
    EXPECT_TRUE(TabBarShown());
  }
}

TEST_F(SlotTabPageTest, TheBackButtonGoesToTheMapAndReportsTheBuildHintOnce) {
  StartOnSlotPage();
  // Set by hand so that there is a report to send. Sending it clears the flag, so the change of
  // tab that follows does not report the hint again as Nav_Button.
  controller->CanSendClickedHintEvent = true;
  game::FirebaseManager::ClearRecordedEvents();
  ASSERT_TRUE(input.Tap("Main/Tabs/SlotPage/Controls/TopNav/BackButton"));
  runtime.Step(600);
  EXPECT_EQ(tabs->CurrentTabPageIndex, 2);
  EXPECT_FALSE(controller->CanSendClickedHintEvent);
  const auto events = ClickEvents();
  EXPECT_EQ(std::count(events.begin(), events.end(), "click_build_hint Back_Button"), 1);
  EXPECT_EQ(std::count(events.begin(), events.end(), "click_build_hint Nav_Button"), 0);
}

TEST_F(SlotTabPageTest, TheSlotBarReplacesTheSharedOneAndGivesItBack) {
  StartOnSlotPage();
  EXPECT_FALSE(top->IsActive());
  EXPECT_TRUE(slot->_isActive);
  ASSERT_TRUE(input.Tap(TabPath("Map")));
  runtime.Step(600);
  EXPECT_TRUE(top->IsActive());
  EXPECT_FALSE(slot->_isActive);
  EXPECT_FALSE(page->_uiCanvasGroup->IsInteractable());
}

TEST_F(SlotTabPageTest, AShieldWonOnThePageFadesInAndALostOneGoesBackToEmpty) {
  game::PlayerDataController::SetShieldCount(1);
  StartOnSlotPage();
  const render::Color white = game::GameUtility::GameColor::White;
  // With one shield held, the third image is still empty and gives the colour to compare with
  // later.
  const render::Color empty = page->_hasShieldImage[2]->GetColor();
  EXPECT_EQ(page->_hasShieldImage[0]->GetColor(), white);
  EXPECT_NE(empty, white);
  game::ShieldManager::Instance()->Get(1);
  // Falls in the middle of the fade, where the colour must be neither of the two ends. The next
  // 200 ms bring it to white.
  runtime.Step(150);
  const render::Color halfway = page->_hasShieldImage[1]->GetColor();
  EXPECT_NE(halfway, white);
  EXPECT_NE(halfway, empty);
  runtime.Step(200);
  EXPECT_EQ(page->_hasShieldImage[1]->GetColor(), white);
  EXPECT_EQ(page->_hasShieldImage[2]->GetColor(), empty);
  game::ShieldManager::Instance()->Set(0);
  runtime.Step(400);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(page->_hasShieldImage[i]->GetColor(), empty) << i;
}

TEST_F(SlotTabPageTest, CoinsCountUpAndPulseOnlyWhenTheyChange) {
  game::PlayerDataController::SetCoinCount(1000);
  StartOnSlotPage();
  EXPECT_EQ(page->_coinsText->GetText(), "1,000");
  auto iconScale = [this] {
    return ui::RectOf(page->_coinsImage->GetGameObject()).GetLocalScale().x;
  };
  // Getting 0 coins leaves the balance as it was. The icon is read after 250 ms, the same moment
  // at which the real gain below shows it enlarged, so a scale of 1 means that there was no pulse.
  game::CoinManager::Instance()->Get(0);
  runtime.Step(250);
  EXPECT_FLOAT_EQ(iconScale(), 1.0f);
  game::CoinManager::Instance()->Get(1234567);
  runtime.Step(250);
  EXPECT_GT(iconScale(), 1.2f);
  runtime.Step(400);
  // 1000 + 1234567 = 1235567. By now the count-up has reached the full sum and the icon is back to
  // its normal size.
  EXPECT_EQ(page->_coinsText->GetText(), "1,235,567");
  EXPECT_FLOAT_EQ(iconScale(), 1.0f);
}

}  // namespace
}  // namespace slotpage
