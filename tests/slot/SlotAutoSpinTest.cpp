#include <gtest/gtest.h>

#include <functional>

#include "tests/slot/SlotSpinFixture.h"

namespace slotspin {
namespace {

// The spin button and the real spin cycle together, the server answering every spin at once
// with "None" and the energy the client holds, as it would.
class SlotAutoSpinTest : public SlotSpinFixture {
 protected:
  void AnswerSpins() {
    for (; answered < fake->Count(); ++answered) {
      const int32_t energy = game::PlayerDataController::EnergyCount();
      fake->Reply(answered, 200, SpinReply(10, Player(1000, energy, 0)));
    }
  }
  bool RunAnswering(const std::function<bool()>& until, double limitMs = 60000.0) {
    return runtime.RunUntil(
        [&] {
          AnswerSpins();
          return until();
        },
        limitMs);
  }
  void StepAnswering(double ms) {
    const double end = GameMs() + ms;
    RunAnswering([&] { return GameMs() >= end; }, ms + 100.0);
  }
  float ButtonY() const { return ui::RectOf(button->GetGameObject()).GetAnchoredPosition().y; }

  size_t answered = 0;
};

TEST_F(SlotAutoSpinTest, AHoldPastASecondChainsSpinsUntilTheEnergyRunsOut) {
  BuildGame(/*energy=*/3, /*coins=*/1000);
  const float restY = button->RestingY();
  ASSERT_TRUE(input.Press(kButtonPath)) << input.LastError();
  StepAnswering(1100);
  input.Release();
  ASSERT_TRUE(button->IsAuto);
  ASSERT_TRUE(RunAnswering([this] { return !slot->IsSpining; }));
  EXPECT_EQ(fake->Count(), 3u) << "one spin per energy";
  EXPECT_EQ(game::PlayerDataController::EnergyCount(), 0);
  EXPECT_FALSE(button->IsAuto);
  EXPECT_FALSE(button->IsPress());
  EXPECT_FALSE(button->CanSpin);
  StepAnswering(600);
  EXPECT_FLOAT_EQ(ButtonY(), restY);
  EXPECT_EQ(fake->Count(), 3u);
}

TEST_F(SlotAutoSpinTest, ATapInAnAutoRunLetsTheRunningSpinEndAndStartsNoOther) {
  BuildGame(/*energy=*/10, /*coins=*/1000);
  ASSERT_TRUE(input.Press(kButtonPath));
  StepAnswering(1100);
  input.Release();
  ASSERT_TRUE(RunAnswering([this] { return fake->Count() == 2; }));
  ASSERT_TRUE(input.Tap(kButtonPath));
  EXPECT_FALSE(button->IsAuto);
  EXPECT_TRUE(slot->IsSpining);
  ASSERT_TRUE(RunAnswering([this] { return !slot->IsSpining; }));
  StepAnswering(2000);
  EXPECT_EQ(fake->Count(), 2u);
  EXPECT_EQ(game::PlayerDataController::EnergyCount(), 8);
  EXPECT_TRUE(button->CanSpin);
}

// Taps at every frame of a spin, while the server thinks and while the reels stop and the
// show runs, send nothing more; nor does a hold that began in the spin and outlasts it.
TEST_F(SlotAutoSpinTest, NoSecondSpinStartsWhileOneRuns) {
  BuildGame(/*energy=*/10, /*coins=*/1000);
  int startedWhileSpinning = 0;
  button->SpinAction = [this, &startedWhileSpinning, spin = button->SpinAction] {
    if (slot->IsSpining)
      ++startedWhileSpinning;
    spin();
  };
  for (int offset = 0; offset < 3; ++offset) {  // a tap takes three frames: cover each phase
    SCOPED_TRACE(offset);
    const size_t before = fake->Count();
    ASSERT_FALSE(slot->IsSpining);
    ASSERT_TRUE(input.Tap(kButtonPath)) << input.LastError();
    runtime.StepFrames(offset);
    const double replyAt = GameMs() + 800.0;  // the server takes its time
    int taps = 0;
    // Until this spin rests: a tap on the frame of its rest may start the next one.
    while (slot->IsSpining && fake->Count() == before + 1) {
      if (GameMs() >= replyAt)
        AnswerSpins();
      ASSERT_TRUE(input.Tap(kButtonPath)) << input.LastError();
      ++taps;
    }
    EXPECT_GT(taps, 50);
    ASSERT_TRUE(RunAnswering([this] { return !slot->IsSpining; }));
  }
  EXPECT_EQ(startedWhileSpinning, 0);
  const size_t before = fake->Count();
  ASSERT_TRUE(input.Tap(kButtonPath));
  StepAnswering(200);
  ASSERT_TRUE(input.Press(kButtonPath));
  ASSERT_TRUE(RunAnswering([this] { return !slot->IsSpining; }));
  StepAnswering(1500);
  EXPECT_FALSE(button->IsAuto);
  input.Release();
  StepAnswering(500);
  EXPECT_EQ(fake->Count(), before + 1);
  EXPECT_EQ(startedWhileSpinning, 0);
  EXPECT_EQ(game::PlayerDataController::EnergyCount(), 10 - static_cast<int32_t>(fake->Count()));
}

}  // namespace
}  // namespace slotspin
