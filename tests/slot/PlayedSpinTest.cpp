/*
 * Plays one whole spin from the tap to the final balances. The tap sends a request and takes the
 * energy at once, the test then answers as the server, and the reels stop in order before the page
 * is unlocked. The answer must be given before waiting for the reels, and the labels are read a
 * little after the spin has ended.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "src/slot/SlotReels.h"
#include "tests/network/support/FakeGameServer.h"
#include "tests/slot/SlotPageFixture.h"

namespace slotpage {
namespace {

using testing_net::FakeGameServer;

// The play scene with the slot page from its template, spun by a tap on the page's button.
class PlayedSpinTest : public FakeGameServer, public SlotPageFixture {
 protected:
  PlayedSpinTest() {
    // Delivers replies as part of each frame, so stepping the runtime is enough and the test does
    // not pump the wire itself.
    runtime.GetEngine().AddPhaseHook(engine::FramePhase::Pump, [wire = fake] { wire->Pump(); });
  }
  std::string Centre(int32_t row) const {
    const game::SlotReels& reels = *slot->_slotReels.Get();
    return reels.CenterSymbol(*reels.RowOf(row));
  }
};

TEST_F(PlayedSpinTest, ATapOnTheSlotPageSpinsLocksThePageAndEndsOnTheServersBalances) {
  game::PlayerDataController::SetEnergyCount(20);
  game::PlayerDataController::SetCoinCount(700);
  StartOnSlotPage();
  ASSERT_TRUE(button->CanSpin);

  ASSERT_TRUE(input.Tap(kSpinButton)) << input.LastError();
  ASSERT_EQ(fake->Count(), 1u);
  EXPECT_EQ(fake->Request(0).url, std::string(kServer) + "/api/v1/spin");
  EXPECT_EQ(fake->Request(0).body, R"({"multiplySpin":1})");
  runtime.Step(600);
  EXPECT_FALSE(page->_uiCanvasGroup->IsInteractable()) << "the page is locked during the spin";
  // 20 - 1 = 19 is shown before the server has answered.
  EXPECT_EQ(page->_energyCountText->GetText(), "19");

  // The balances differ from what could be worked out locally, 31 energy against 19 and 777 coins
  // against 700, so the final checks prove that the server's values win.
  fake->Reply(0, 200,
              R"({"spinResult":{"spinId":3,"CoinAmmount":0},"player":{"name":"P",)"
              R"("coinCount":777,"energyCount":31,"energyTime":1700000000000,"shieldCount":2,)"
              R"("starCount":0,"_id":"uid-1","facebookId":0}})");
  std::vector<int> stopped;
  ASSERT_TRUE(runtime.RunUntil([&] {
    // Polled repeatedly while the reels run; a row is noted the first time it is seen finished,
    // which keeps the list in stopping order without repeats.
    for (int row = 1; row <= 3; ++row) {
      if (slot->_slotReels->RowOf(row)->FinishSpin &&
          std::find(stopped.begin(), stopped.end(), row) == stopped.end())
        stopped.push_back(row);
    }
    return stopped.size() == 3;
  }));
  EXPECT_EQ(stopped, (std::vector<int>{1, 2, 3}));
  for (int row = 1; row <= 3; ++row)
    EXPECT_EQ(Centre(row), "Energy") << row;
  ASSERT_TRUE(runtime.RunUntil([this] { return !slot->IsSpining; }));
  EXPECT_EQ(game::PlayerDataController::EnergyCount(), 31);
  EXPECT_EQ(game::PlayerDataController::CoinCount(), 777);
  EXPECT_EQ(game::PlayerDataController::ShieldCount(), 2);
  // The stored balance is already 31 here; the label and the lock are given another second to
  // follow.
  runtime.Step(1000);
  EXPECT_EQ(page->_energyCountText->GetText(), "31");
  EXPECT_TRUE(page->_uiCanvasGroup->IsInteractable());
  EXPECT_TRUE(button->CanSpin);
}

}  // namespace
}  // namespace slotpage
