/*
 * Checks when the starter package is offered, by moving one condition at a time out of range: the
 * age of the account, the number of purchases and the city level. SetUp puts all three in range,
 * so a missing offer is due to the value the test changed.
 */
#include "src/framework/IAP_product.h"
#include "src/network/PlayerDataController.h"
#include "tests/network/gamedata/GameDataFixture.h"

namespace game::testing_gamedata {
namespace {

constexpr int64_t kDurationSec = 3600;

class StarterOfferTest : public GameDataFixture {
 protected:
  void SetUp() override {
    // Product 13 is the starter: limit 2, duration 3600 s. The last table ties it to cities 2 up
    // to 4; product 12 is there to be passed over.
    LoadTables({"Id,IconName\nint,string\nx,y\n1,pop\n", "Id,CityId\nint,int\nx,y\n",
                "Id,IAPProductKey,LimitCount,PromoteTime,PromoteDuration,ProductIcon\n"
                "int,string,int,int,long,string\nx,x,x,x,x,x\n"
                "12,other,1,0,0,i\n13,starter,2,0,3600,i\n",
                "Id,FromCityId,ExitCityId,ProductId,CoinAmount,SpinAmount,ShieldAmount\n"
                "int,int,int,int,long,int,int\nx,x,x,x,x,x,x\n1,2,4,13,0,0,0\n"});
    // The duration counts from the creation of the account, so it starts at the current device
    // time.
    PlayerDataController::SetAccountCreateTime(runtime.GetClock().UtcNowMs());
    PlayerDataController::SetNowLevel(2);
  }
};

TEST_F(StarterOfferTest, OfferedUntilTheLastMillisecondOfItsDuration) {
  ASSERT_NE(model->GetStarterPackage(), nullptr);
  EXPECT_EQ(model->GetStarterPackage()->IAPProductKey(), "starter");
  // 3,599,999 ms is still inside; one more reaches 3,600,000 and ends the offer.
  AdvanceDeviceMs(kDurationSec * 1000 - 1);
  EXPECT_NE(model->GetStarterPackage(), nullptr);
  AdvanceDeviceMs(1);
  EXPECT_EQ(model->GetStarterPackage(), nullptr);
}

TEST_F(StarterOfferTest, NotOnceThePurchaseLimitIsReached) {
  // One purchase of two leaves the offer open.
  PlayerDataController::SetStartKitPurchaseCount(1);
  EXPECT_NE(model->GetStarterPackage(), nullptr);
  PlayerDataController::SetStartKitPurchaseCount(2);
  EXPECT_EQ(model->GetStarterPackage(), nullptr);
}

TEST_F(StarterOfferTest, OnlyFromItsFirstCityUpToBeforeItsExitCity) {
  // The first city is included and the exit city is not: 2 and 3 qualify, 1 and 4 do not.
  const std::pair<int32_t, bool> levels[] = {{1, false}, {2, true}, {3, true}, {4, false}};
  for (const auto& [level, offered] : levels) {
    PlayerDataController::SetNowLevel(level);
    EXPECT_EQ(model->GetStarterPackage() != nullptr, offered) << "city level " << level;
  }
}

}  // namespace
}  // namespace game::testing_gamedata
