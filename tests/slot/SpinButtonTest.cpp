#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "src/framework/ui/OptionsPopup.h"
#include "tests/slot/SlotPageFixture.h"

namespace slotpage {
namespace {

constexpr double kSpinMs = 1500.0;  // a spin from the tap until its reels rest

class SpinButtonTest : public SlotPageFixture {
 protected:
  void SetUp() override {
    game::PlayerDataController::SetEnergyCount(energyAtStart);
    StartOnSlotPage();
    restY = button->RestingY();
  }

  float ButtonY() const { return ui::RectOf(button->GetGameObject()).GetAnchoredPosition().y; }
  std::string Caption() const { return button->m_spinText->GetText(); }
  std::string Hint() const { return button->m_spinHoldHint->GetText(); }
  // Steps frames until the slot rests, or gives up after `limitMs`.
  bool RunUntilRest(double limitMs = 30000.0) {
    return runtime.RunUntil([this] { return !slot->IsSpining; }, limitMs);
  }
  std::vector<game::UIPageType> OpenPages() const { return game::GameCore::UI()->OpenUITypes(); }

  int32_t energyAtStart = 10;
  float restY = 0.0f;
};

TEST_F(SpinButtonTest, AQuickTapStartsExactlyOneSpinAndTheButtonDipsAndComesBack) {
  ScriptedSpins spins(*slot, *button, kSpinMs);
  ASSERT_TRUE(input.Press(kSpinButton)) << input.LastError();
  EXPECT_EQ(spins.started, 1);
  EXPECT_TRUE(button->IsPress());
  float lowest = ButtonY();
  for (int frame = 0; frame < 15; ++frame) {  // 0.15 s held
    runtime.StepFrames(1);
    lowest = std::min(lowest, ButtonY());
  }
  input.Release();
  runtime.Step(300);
  EXPECT_LT(lowest, restY);
  EXPECT_GE(lowest, restY - button->m_moveRange);
  EXPECT_FLOAT_EQ(ButtonY(), restY);
  EXPECT_FALSE(button->IsPress());
  ASSERT_TRUE(RunUntilRest());
  EXPECT_EQ(spins.started, 1);
  EXPECT_EQ(game::PlayerDataController::EnergyCount(), energyAtStart - 1);
  EXPECT_TRUE(button->CanSpin);
}

// Holding up to just under a second is still one spin; a second turns auto mode on at
// that frame, and a release afterwards leaves the button down.
TEST_F(SpinButtonTest, AutoModeBeginsAtOneSecondOfHolding) {
  struct Case {
    double holdMs;
    bool autoMode;
  };
  for (const Case row : {Case{900.0, false}, Case{990.0, false}, Case{1000.0, true}}) {
    SCOPED_TRACE(row.holdMs);
    ScriptedSpins spins(*slot, *button, kSpinMs);
    ASSERT_TRUE(input.Press(kSpinButton));
    runtime.Step(row.holdMs);
    EXPECT_EQ(button->IsAuto, row.autoMode);
    EXPECT_EQ(Caption(), row.autoMode ? "Auto Spin" : "Spin");
    EXPECT_EQ(Hint(), row.autoMode ? "Tap to stop" : "Hold for auto");
    input.Release();
    runtime.Step(600);
    if (row.autoMode) {
      EXPECT_FLOAT_EQ(ButtonY(), restY - button->m_moveRange);
      ASSERT_TRUE(input.Tap(kSpinButton));  // end it
    } else {
      EXPECT_FLOAT_EQ(ButtonY(), restY);
    }
    ASSERT_TRUE(RunUntilRest());
    EXPECT_EQ(spins.started, 1);
    EXPECT_FALSE(button->IsAuto);
  }
}

TEST_F(SpinButtonTest, AnAutoRunChainsUntilTheEnergyRunsOutThenTheButtonComesUp) {
  game::EnergyManager::Instance()->Set(4);
  ScriptedSpins spins(*slot, *button, kSpinMs);
  std::vector<bool> lockedAtEachSpin;
  ASSERT_TRUE(input.Press(kSpinButton));
  runtime.Step(1100);
  input.Release();
  ASSERT_TRUE(button->IsAuto);
  ASSERT_TRUE(RunUntilRest());
  EXPECT_EQ(spins.started, 4);
  EXPECT_EQ(spins.ended, 4);
  EXPECT_EQ(game::PlayerDataController::EnergyCount(), 0);
  EXPECT_FALSE(button->IsAuto);
  EXPECT_FALSE(button->IsPress());
  EXPECT_EQ(Caption(), "Spin");
  runtime.Step(600);
  EXPECT_FLOAT_EQ(ButtonY(), restY);
  EXPECT_FALSE(button->CanSpin);
}

TEST_F(SpinButtonTest, ATapInAutoModeLetsTheRunningSpinEndAndStartsNoOther) {
  ScriptedSpins spins(*slot, *button, kSpinMs);
  ASSERT_TRUE(input.Press(kSpinButton));
  runtime.Step(1100);
  input.Release();
  runtime.Step(1000);  // the second spin of the run is under way
  ASSERT_EQ(spins.started, 2);
  ASSERT_TRUE(input.Tap(kSpinButton));
  EXPECT_FALSE(button->IsAuto);
  EXPECT_EQ(Caption(), "Spin");
  EXPECT_TRUE(slot->IsSpining);  // the running spin still shows its result
  ASSERT_TRUE(RunUntilRest());
  runtime.Step(2000);
  EXPECT_EQ(spins.started, 2);
  EXPECT_EQ(spins.ended, 2);
  EXPECT_FLOAT_EQ(ButtonY(), restY);
  EXPECT_EQ(game::PlayerDataController::EnergyCount(), energyAtStart - 2);
}

// Taps at every frame of a spin, from its first frame to its rest, start nothing; neither
// does a hold that began during the spin and lasts past its end.
TEST_F(SpinButtonTest, NoSecondSpinStartsWhileOneRuns) {
  ScriptedSpins spins(*slot, *button, kSpinMs);
  for (int offset = 0; offset < 3; ++offset) {  // a tap takes three frames: cover each phase
    SCOPED_TRACE(offset);
    const int before = spins.started;
    ASSERT_TRUE(input.Tap(kSpinButton));
    runtime.StepFrames(offset);
    int taps = 0;
    // Until this spin rests: a tap on the frame of its rest may start the next one.
    while (slot->IsSpining && spins.started == before + 1) {
      ASSERT_TRUE(input.Tap(kSpinButton));
      ++taps;
    }
    EXPECT_GT(taps, 50);
    ASSERT_TRUE(RunUntilRest());
  }
  EXPECT_EQ(spins.startedWhileSpinning, 0);

  const int beforeHold = spins.started;
  ASSERT_TRUE(input.Tap(kSpinButton));
  runtime.Step(200);
  ASSERT_TRUE(input.Press(kSpinButton));  // held from within the spin to well past its end
  runtime.Step(kSpinMs + 1500);
  EXPECT_FALSE(slot->IsSpining);
  EXPECT_FALSE(button->IsAuto);
  input.Release();
  runtime.Step(500);
  EXPECT_EQ(spins.started, beforeHold + 1);
  EXPECT_EQ(spins.startedWhileSpinning, 0);
  EXPECT_EQ(game::PlayerDataController::EnergyCount(), energyAtStart - spins.started);
}

struct ShopCase {
  bool shopOn;
  const char* yes;
};

class NoEnergyTest : public SpinButtonTest, public ::testing::WithParamInterface<ShopCase> {
 protected:
  void SetUp() override {
    energyAtStart = 0;
    game::GameUtility::SetSystemParams({{1, GetParam().shopOn ? 1 : 0}, {3, 1}});
    SpinButtonTest::SetUp();
  }
};

TEST_P(NoEnergyTest, ATapAtRestOffersTheShopOrAPlainYesWhenTheShopIsOff) {
  const ShopCase& row = GetParam();
  ScriptedSpins spins(*slot, *button, kSpinMs);
  ASSERT_TRUE(input.Tap(kSpinButton));
  runtime.Step(600);
  ASSERT_EQ(OpenPages(), std::vector<game::UIPageType>{game::UIPageType::OptionsPopup});
  auto* options = dynamic_cast<game::OptionsPopup*>(
      game::GameCore::UI()->GetUI(game::UIPageType::OptionsPopup));
  EXPECT_EQ(options->_yesBtnDescription->GetText(), row.yes);
  EXPECT_EQ(options->_titleText->GetText(), "Warning!");
  EXPECT_EQ(options->_explanationText->GetText(), "You have no more spins.");
  EXPECT_EQ(spins.started, 0);
  EXPECT_FALSE(button->IsPress());
  EXPECT_FLOAT_EQ(ButtonY(), restY);  // the dip ends where it began
  ASSERT_TRUE(input.Tap("PopupGroup/OptionsPopup/Box/YesButton")) << input.LastError();
  runtime.Step(600);
  EXPECT_TRUE(OpenPages().empty());
  EXPECT_EQ(tabs->CurrentTabPageIndex, row.shopOn ? 0 : 3);
}

INSTANTIATE_TEST_SUITE_P(Shop, NoEnergyTest,
                         ::testing::Values(ShopCase{true, "Shop"}, ShopCase{false, "Yes"}));

TEST_F(SpinButtonTest, ATapWhileTheLastEnergysSpinRunsDoesNothing) {
  game::EnergyManager::Instance()->Set(1);
  ScriptedSpins spins(*slot, *button, kSpinMs);
  ASSERT_TRUE(input.Tap(kSpinButton));
  ASSERT_EQ(game::PlayerDataController::EnergyCount(), 0);
  runtime.Step(300);
  ASSERT_TRUE(input.Tap(kSpinButton));
  runtime.Step(600);
  EXPECT_TRUE(OpenPages().empty());
  EXPECT_EQ(spins.started, 1);
  ASSERT_TRUE(RunUntilRest());
  ASSERT_TRUE(input.Tap(kSpinButton));  // at rest now: the shop is offered
  runtime.Step(600);
  EXPECT_EQ(OpenPages(), std::vector<game::UIPageType>{game::UIPageType::OptionsPopup});
}

}  // namespace
}  // namespace slotpage
