/*
 * Drives the main screen's top panel through balance changes and checks its texts, icons and
 * position. StartWith writes the balances to PlayerDataController, starts the screen and lets it
 * settle. Each test then changes values through the coin, energy and shield managers or a server
 * record, or calls the panel itself. Time moves only when runtime.Step is called, so a test can
 * stop in the middle of a count or slide: 250 ms is midway, 600 ms is past the end.
 */
#include <gtest/gtest.h>

#include <string>

#include "src/network/schemas/PlayerSchema.h"
#include "tests/slot/MainScreenFixture.h"

namespace mainscreen {
namespace {

using PDC = game::PlayerDataController;

class TopUIPanelTest : public MainScreenFixture {
 protected:
  // The balances go in before the screen starts, so the panel's first display already has them.
  // The 600 ms outlast the coin count, and tests begin on settled texts.
  void StartWith(int64_t coinCount, int32_t energyCount, int32_t shieldCount) {
    PDC::SetCoinCount(coinCount);
    PDC::SetEnergyCount(energyCount);
    PDC::SetShieldCount(shieldCount);
    StartMainScreen();
    runtime.Step(600);
  }
  std::string Coins() const { return top->_coinsText->GetText(); }
  std::string Energy() const { return top->_energyCountText->GetText(); }
  float CoinIconScale() const {
    return ui::RectOf(top->_coinsImage->GetGameObject()).GetLocalScale().x;
  }
  // Each active icon adds 1, so this tells how many are on, not which ones.
  int ShieldsShown() const {
    int shown = 0;
    for (const auto& icon : top->_hasShieldImageObjs)
      shown += icon->ActiveSelf();
    return shown;
  }
};

TEST_F(TopUIPanelTest, ACoinGainCountsUpWithAPulseAndEndsOnTheNewBalance) {
  StartWith(1000, 30, 1);
  EXPECT_EQ(Coins(), "1,000");
  coins->Get(1000000);
  // 250 ms lands inside the count from 1,000 to 1,001,000; the further 300 ms below pass its end.
  runtime.Step(250);
  const std::string midway = Coins();
  EXPECT_NE(midway, "1,000");
  EXPECT_NE(midway, "1,001,000");
  EXPECT_GT(CoinIconScale(), 1.2f) << "the swell peaks halfway";
  EXPECT_GT(top->_coinsText->GetFontSizeMax(), 12.5f);
  runtime.Step(300);
  EXPECT_EQ(Coins(), "1,001,000");
  EXPECT_FLOAT_EQ(CoinIconScale(), 1.0f);
  EXPECT_FLOAT_EQ(top->_coinsText->GetFontSizeMax(), 12.0f);
}

TEST_F(TopUIPanelTest, SettingTheSameBalanceCountsWithoutAPulse) {
  StartWith(1000, 30, 1);
  coins->Set(1000);
  // At this same moment a gain has the icon above 1.2, so a scale of 1 shows there is no pulse.
  runtime.Step(250);
  EXPECT_EQ(Coins(), "1,000");
  EXPECT_FLOAT_EQ(CoinIconScale(), 1.0f);
}

TEST_F(TopUIPanelTest, LargeBalancesCountToTheExactCoin) {
  // This is 2^53 + 1, the first whole number a double cannot hold: a count going through double
  // would show a last digit of 2. The sum after the gain is odd too, so it has the same property.
  StartWith(9007199254740993LL, 30, 1);
  EXPECT_EQ(Coins(), "9,007,199,254,740,993");
  coins->Get(2);
  runtime.Step(600);
  EXPECT_EQ(Coins(), "9,007,199,254,740,995");
}

TEST_F(TopUIPanelTest, EnergyAndShieldsFollowTheManagersAndAServerRecord) {
  StartWith(1000, 30, 3);
  EXPECT_EQ(Energy(), "30");
  EXPECT_EQ(ShieldsShown(), 3);
  energy->Cost(3);
  EXPECT_EQ(Energy(), "27");
  shields->Set(1);
  EXPECT_EQ(ShieldsShown(), 1) << "icons above a lowered count go off";

  game::PlayerSchema record;
  record.coinCount = 5000;
  record.energyCount = 45;
  record.shieldCount = 2;
  PDC::SetSpinRetrieveData(record);
  runtime.Step(600);
  EXPECT_EQ(Coins(), "5,000");
  EXPECT_EQ(Energy(), "45");
  EXPECT_EQ(ShieldsShown(), 2);
}

TEST_F(TopUIPanelTest, WhileInactiveNothingMovesAndTheNextResumeShowsEverything) {
  StartWith(1000, 30, 1);
  PDC::SetName("Mika");
  PDC::SetStarCount(7);
  top->Pause();
  coins->Get(500);
  energy->Get(5);
  shields->Get(2);
  runtime.Step(600);
  EXPECT_EQ(Coins(), "1,000");
  EXPECT_EQ(Energy(), "30");
  EXPECT_EQ(ShieldsShown(), 1);
  top->Resume();
  // No step follows Resume, so 1000 + 500 must already be on show.
  EXPECT_EQ(Coins(), "1,500") << "at once, without a count";
  EXPECT_EQ(Energy(), "35");
  EXPECT_EQ(ShieldsShown(), 3);
  EXPECT_EQ(top->_userNameText->GetText(), "Mika");
  EXPECT_EQ(top->_starCountText->GetText(), "7");
}

TEST_F(TopUIPanelTest, HideThenShowInQuickSuccessionEndsShown) {
  StartWith(1000, 30, 1);
  auto& rect = *top->_rectTransform;
  const float shown = rect.GetAnchoredPosition().y;
  top->Hide();
  runtime.Step(100);
  // Show comes 100 ms into the hide slide, which must not go on and leave the panel away.
  top->Show();
  runtime.Step(600);
  EXPECT_FLOAT_EQ(rect.GetAnchoredPosition().y, shown);
  top->Hide();
  runtime.Step(600);
  EXPECT_FLOAT_EQ(rect.GetAnchoredPosition().y, shown + top->_hideDistance);
}

TEST_F(TopUIPanelTest, TheSecondRowShowsOnlyWhenAsked) {
  StartWith(1000, 30, 1);
  top->ActiveSecondRow(false);
  EXPECT_FALSE(top->_secondRow->ActiveSelf());
  top->ActiveSecondRow(true);
  EXPECT_TRUE(top->_secondRow->ActiveSelf());
}

}  // namespace
}  // namespace mainscreen
