/*
 * Runs the shop tab against a fixture's runtime, clock and store: a test loads product rows,
 * starts the shop, shows it, and then checks which buttons are shown, what they are bound to, the
 * starter offer's countdown or the purchases that reach the store. Rows must be loaded before the
 * shop is shown, because showing it is what picks the packs. Level, account age and purchase count
 * are static player data, so a test that changes them while the shop is open has to reopen it
 * before looking again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/TextLabel.h"
#include "src/framework/Extension.h"
#include "src/framework/ui/UIModule.h"
#include "src/slot/RewardItem.h"
#include "tests/slot/ShopFixture.h"

namespace shop {
namespace {

using Ids = std::vector<std::string>;

std::string Amount(game::IAPProduct* button, size_t badge = 0) {
  const auto items = button->SellItems();
  if (badge >= items.size() || !items[badge]->_itemAmount)
    return "<none>";
  return items[badge]->_itemAmount->GetText();
}

class ShopTabPageTest : public ShopFixture {
 protected:
  // Back to the map and to the shop again: the shop sets itself up anew.
  void ReopenShop() {
    tabs->SwitchToTabPage(2);
    runtime.Step(400);
    ShowShop();
  }
  std::string TimerText() const { return shopPage->m_beginnerProductTimer->GetText(); }
  // Both objects must be active, so a false result means at least one is hidden, not necessarily
  // both.
  bool StarterShown() const {
    return shopPage->m_beginnerTitle->ActiveSelf() && shopPage->m_beginnerGroup->ActiveSelf();
  }
};

// Rows on both sides of a city range's edges: from is the first level a row applies at,
// exit the first level it no longer does.
TEST_F(ShopTabPageTest, TheShopListsThePacksOfThePlayersCityRange) {
  // After the row's own number come from, exit, product, coins and spins. Row 4 therefore offers
  // coin.1 with 2000 coins at levels 3, 4 and 5, and no longer at 6.
  tables.Load(runtime, ShopTables::Products(),
              "1,1,3,1,0,50,0\n"   // spin.1 for levels 1-2
              "2,3,6,1,0,70,0\n"   // spin.1 again for levels 3-5, with more spins
              "3,1,3,2,0,120,0\n"  // spin.2 for levels 1-2
              "4,3,6,7,2000,0,0\n"
              "5,1,6,8,1500000,0,0\n"
              "6,6,9,3,0,260,0\n"
              "7,1,6,13,500000,100,3\n");
  StartShop();
  struct Case {
    int32_t level;
    Ids spins;
    std::string firstSpinAmount;
    Ids coins;
  };
  const Case cases[] = {
      {1, {"spin.1", "spin.2"}, "50", {"coin.2"}},
      {2, {"spin.1", "spin.2"}, "50", {"coin.2"}},
      {3, {"spin.1"}, "70", {"coin.1", "coin.2"}},
      {5, {"spin.1"}, "70", {"coin.1", "coin.2"}},
      {6, {"spin.3"}, "260", {}},
      {8, {"spin.3"}, "260", {}},
      {9, {}, "", {}},
  };
  // One shop serves all the cases, so buttons left from the previous level are covered too: going
  // from level 2 to 3 must drop spin.2 and change the amount of spin.1 from 50 to 70.
  for (const Case& c : cases) {
    game::PlayerDataController::SetNowLevel(c.level);
    ReopenShop();
    EXPECT_EQ(ShownIds(shopPage->SpinProducts()), c.spins) << "level " << c.level;
    EXPECT_EQ(ShownIds(shopPage->CoinProducts()), c.coins) << "level " << c.level;
    // At level 9 row 6 has reached its exit, so there is no first button to read.
    if (!c.spins.empty()) {
      EXPECT_EQ(Amount(Shown(shopPage->SpinProducts())[0]), c.firstSpinAmount)
          << "level " << c.level;
    }
  }
  game::PlayerDataController::SetNowLevel(3);
  ReopenShop();
  const auto coins = Shown(shopPage->CoinProducts());
  ASSERT_EQ(coins.size(), 2u);
  // Thousands are grouped and millions shortened: 2000 reads "2,000", while 1500000 reads "1.5M".
  EXPECT_EQ(Amount(coins[0]), "2,000");
  EXPECT_EQ(Amount(coins[1]), "1.5M");
  EXPECT_EQ(coins[0]->m_productCost->GetText(), "$19.99");
  EXPECT_EQ(coins[0]->SellItems()[0]->RequestedImageKey(), "shop_coin_01");
}

TEST_F(ShopTabPageTest, RowsGrowToTheValidPacksAndHideWhatALaterCityDoesNotOffer) {
  std::string rows;
  // Nine rows for levels 1-2 cycle through six products: k = 8 gives product 8 % 6 + 1 = 3 with 90
  // spins.
  for (int k = 0; k < 9; ++k)
    rows += std::to_string(k + 1) + ",1,3," + std::to_string(k % 6 + 1) + ",0," +
            std::to_string(10 * (k + 1)) + ",0\n";
  rows += "10,3,9,4,0,5,0\n11,3,9,5,0,6,0\n";
  tables.Load(runtime, ShopTables::Products(), rows);
  StartShop();
  ShowShop();
  // A product listed in two rows gets two buttons, in row order; duplicates are not merged.
  EXPECT_EQ(ShownIds(shopPage->SpinProducts()),
            (Ids{"spin.1", "spin.2", "spin.3", "spin.4", "spin.5", "spin.6", "spin.1", "spin.2",
                 "spin.3"}));
  EXPECT_EQ(Amount(Shown(shopPage->SpinProducts())[8]), "90");
  game::PlayerDataController::SetNowLevel(4);
  ReopenShop();
  // The row keeps its nine buttons and hides seven of them, so the size of SpinProducts() is not
  // the number of packs on offer.
  EXPECT_EQ(shopPage->SpinProducts().size(), 9u);
  EXPECT_EQ(ShownIds(shopPage->SpinProducts()), (Ids{"spin.4", "spin.5"}));
  EXPECT_TRUE(ShownIds(shopPage->CoinProducts()).empty());
}

// Leaving the shop in the frame between its set-up and the binding of the packs leaves
// every button unbound.
TEST_F(ShopTabPageTest, LeavingBeforeThePacksAreBoundLeavesThemUnbound) {
  tables.Load(runtime, ShopTables::Products(), "1,1,3,1,0,50,0\n2,1,3,7,1000,0,0\n");
  StartShop();
  ShowShop();
  ASSERT_EQ(ShownIds(shopPage->SpinProducts()), (Ids{"spin.1"}));
  shopPage->Pause();
  shopPage->Resume();
  shopPage->Pause();
  // Gives a binding still pending from Resume the frames to run in, so that one which outlived the
  // second Pause would be seen below.
  runtime.StepFrames(3);
  for (const auto* row : {&shopPage->SpinProducts(), &shopPage->CoinProducts()}) {
    for (const auto& button : *row)
      EXPECT_EQ(button->ProductId(), "");
  }
  EXPECT_EQ(shopPage->PackageEndTime(), 0);
}

TEST_F(ShopTabPageTest, TheStarterCountdownRunsToTheEndOfItsWindowAndTheOfferThenGoes) {
  tables.Load(runtime, ShopTables::Products(90061 + 10), "1,1,9,13,500000,100,3\n");
  // The account is 10 s old: 25 hours, 1 minute and 1 second are left.
  game::PlayerDataController::SetAccountCreateTime(runtime.GetClock().UtcNowMs() - 10000);
  StartShop();
  GiveItems();
  ShowShop();
  ASSERT_TRUE(StarterShown());
  const auto start = runtime.GetClock().UtcNowMs();
  runtime.GetClock().SetUtcNowMs(start);  // whole seconds from here on
  runtime.StepFrames(1);
  EXPECT_EQ(shopPage->m_beginnerProduct->ProductId(), "starter");
  EXPECT_EQ(Amount(shopPage->m_beginnerProduct.Get(), 0), "x 500,000");
  EXPECT_EQ(Amount(shopPage->m_beginnerProduct.Get(), 1), "x 100");
  EXPECT_EQ(shopPage->m_beginnerProduct->SellItems()[1]->RequestedImageKey(), "shop_spin_01");
  // The creation time is in milliseconds and the end in seconds; 90071 is the duration passed to
  // Products above.
  const int64_t end = game::PlayerDataController::AccountCreateTime() / 1000 + 90071;
  EXPECT_EQ(shopPage->PackageEndTime(), end);
  const int64_t left = end - game::ShopPacks::DeviceNowSec();
  EXPECT_EQ(TimerText(), game::Extension::ToTime(left, false, false));

  struct Step {
    int64_t secondsLeft;
    const char* shown;
  };
  // Hours run past 24 instead of turning into days: 90061 = 25 * 3600 + 60 + 1. Past the end the
  // text stays at zero and never goes negative.
  const Step steps[] = {{90061, "25:01:01"}, {90060, "25:01:00"}, {3600, "01:00:00"},
                        {1, "00:00:01"},     {0, "00:00:00"},     {-5, "00:00:00"}};
  for (const Step& step : steps) {
    // The extra 200 ms put the clock inside a second, away from its edge. With 1 second left the
    // end is really 800 ms away, and the text must still read "00:00:01".
    runtime.GetClock().SetUtcNowMs((end - step.secondsLeft) * 1000 + 200);
    runtime.StepFrames(1);
    EXPECT_EQ(TimerText(), step.shown) << step.secondsLeft << " s left";
  }
  EXPECT_TRUE(StarterShown()) << "the open shop keeps the offer until it is shown anew";
  // The clock now stands 5 seconds past the end, so setting up again finds the window closed,
  // hides the offer and clears its product and end time.
  ReopenShop();
  EXPECT_FALSE(StarterShown());
  EXPECT_EQ(shopPage->m_beginnerProduct->ProductId(), "");
  EXPECT_EQ(shopPage->PackageEndTime(), 0);
}

TEST_F(ShopTabPageTest, TheStarterOfferIsShownOnlyWhereAndWhileItIsAvailable) {
  struct Case {
    const char* name;
    int64_t seconds;
    int32_t limit;
    int32_t bought;
    int32_t level;
    bool shown;
  };
  // The row covers levels 2 and 3, so level 1 is just before it and level 4 is its exit. Each
  // hidden case breaks a single condition of the first one.
  const Case cases[] = {
      {"available", 3600, 1, 0, 2, true},          {"no duration", 0, 1, 0, 2, false},
      {"limit reached", 3600, 1, 1, 2, false},     {"below a limit of 3", 3600, 3, 2, 2, true},
      {"before its cities", 3600, 1, 0, 1, false}, {"at its exit city", 3600, 1, 0, 4, false},
  };
  for (const Case& c : cases) {
    ShopTables caseTables;
    caseTables.Load(runtime, ShopTables::Products(c.seconds, c.limit), "1,2,4,13,1000,10,0\n");
    game::PlayerDataController::SetStartKitPurchaseCount(c.bought);
    game::PlayerDataController::SetNowLevel(c.level);
    // The shop is started once, by the first case; later cases reopen it to pick up the new tables
    // and player data.
    if (shopPage == nullptr) {
      StartShop();
      ShowShop();
    } else {
      ReopenShop();
    }
    EXPECT_EQ(StarterShown(), c.shown) << c.name;
    EXPECT_EQ(shopPage->m_beginnerProduct->ProductId(), c.shown ? "starter" : "") << c.name;
  }
}

TEST_F(ShopTabPageTest, ATapBuysThePackThroughTheStoreAndASecondTapDuringItIsIgnored) {
  tables.Load(runtime, ShopTables::Products(), "1,1,9,1,0,50,0\n2,1,9,2,0,120,0\n");
  StartShop();
  ShowShop();
  const auto spins = Shown(shopPage->SpinProducts());
  ASSERT_EQ(spins.size(), 2u);
  ASSERT_TRUE(input.Tap(spins[0]->GetGameObject()));
  EXPECT_EQ(store->PurchaseRequests(), 1);
  ASSERT_TRUE(store->AwaitingSheet());
  EXPECT_EQ(store->AwaitingSheet()->product.productId, "spin.1");
  EXPECT_TRUE(manager->IsPurchasing());
  EXPECT_TRUE(controller->IsLoading());

  // A double tap reaches the button before the overlay is up; a tap on the other pack too.
  spins[0]->m_IAPBtn->onClick.Invoke();
  spins[1]->m_IAPBtn->onClick.Invoke();
  // The result is left unchecked, since the loading overlay may take this tap; only the request
  // count matters.
  input.Tap(spins[1]->GetGameObject());
  runtime.StepFrames(2);
  EXPECT_EQ(store->PurchaseRequests(), 1);
  EXPECT_EQ(store->AwaitingSheet()->product.productId, "spin.1");

  store->AnswerSheet(false);  // cancelled: the next tap buys again
  runtime.Step(1000);
  EXPECT_FALSE(manager->IsPurchasing());
  EXPECT_FALSE(controller->IsLoading());
  spins[1]->m_IAPBtn->onClick.Invoke();
  EXPECT_EQ(store->PurchaseRequests(), 2);
  EXPECT_EQ(store->AwaitingSheet()->product.productId, "spin.2");
}

TEST_F(ShopTabPageTest, AnUnboundButtonBuysNothing) {
  tables.Load(runtime, ShopTables::Products(), "1,1,9,1,0,50,0\n");
  StartShop();
  ShowShop();
  // Taken while the shop is open, because leaving it unbinds the button and Shown would no longer
  // give it.
  game::IAPProduct* button = Shown(shopPage->SpinProducts())[0];
  tabs->SwitchToTabPage(2);
  runtime.Step(400);
  button->m_IAPBtn->onClick.Invoke();
  EXPECT_EQ(store->PurchaseRequests(), 0);
  EXPECT_FALSE(controller->IsLoading());
}

TEST_F(ShopTabPageTest, TheShopTabIsOfferedOnlyWhenPurchasesAreEnabled) {
  tables.Load(runtime, ShopTables::Products(), "");
  StartShop();
  EXPECT_TRUE(shopPage->IsAvailable());
  // The running page sees the changed parameter at the next call, without being reopened.
  game::GameUtility::SetSystemParams({{1, 0}});
  EXPECT_FALSE(shopPage->IsAvailable());
}

TEST_F(ShopTabPageTest, SettingUpTheShopTagsPurchasesWithAHashOfThePlayersId) {
  tables.Load(runtime, ShopTables::Products(), "");
  StartShop();
  EXPECT_EQ(store->ObfuscatedAccountId().size(), 64u);
  // The literal has to match the id of the fixture's player, since this check would pass with any
  // unrelated string.
  EXPECT_EQ(store->ObfuscatedAccountId().find("player-uid-1"), std::string::npos);
}

}  // namespace
}  // namespace shop
