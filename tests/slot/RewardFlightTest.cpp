/*
 * Plays coin flights on the main screen and checks that each reward is credited exactly once. A
 * page asks the controller for a flight and passes a callback, and the callback adds the coins and
 * records the amount in `credited`. Comparing that list with the balance shows lost, repeated or
 * reordered credits. Time moves only through the runtime's steps, so each check belongs to a known
 * moment of the animation.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/slot/FlyRewardPool.h"
#include "src/slot/FlyingRewards.h"
#include "src/slot/RewardTweenUI.h"
#include "tests/slot/MainScreenFixture.h"

namespace mainscreen {
namespace {

class RewardFlightTest : public MainScreenFixture {
 protected:
  RewardFlightTest() {
    // The hook must be set before StartMainScreen, which runs it; the flight layer is then
    // attached to the controller in time, and `flights` is valid when it is used below.
    beforeStart = [this] {
      engine::GameObject& layer =
          engine::Instantiate(game::PageTemplates::Get("UI/Parts/RewardFlights"), *root);
      flights = layer.GetComponent<game::RewardTweenUI>();
      pool = layer.GetComponent<game::FlyRewardPool>();
      controller->_rewardTweenUI = flights;
    };
    game::PlayerDataController::SetCoinCount(1000);
    StartMainScreen();
    flights->GetGameObject().SetActive(false);
  }

  // A page that asks for a coin flight from its own button and credits on arrival, as the
  // mail and daily pages do.
  engine::GameObject& OpenRewardPage() {
    engine::GameObject& page = ui::CreateUiObject(*root, "RewardPage");
    ui::RectOf(ui::CreateUiObject(page, "Claim")).SetAnchoredPosition({0.0f, -100.0f});
    return page;
  }
  void Credit(engine::GameObject& page, int64_t amount) {
    // The flight starts at the page's first child, so the page must have one; OpenRewardPage adds
    // "Claim" for this.
    engine::Ref<ui::RectTransform> start(&ui::RectOf(page.GetChild(0)));
    controller->PlayItemRewardAnimation(
        1, start,
        [this, amount] {
          coins->Get(amount);
          credited.push_back(amount);
        },
        true);
  }

  game::RewardTweenUI* flights = nullptr;
  game::FlyRewardPool* pool = nullptr;
  std::vector<int64_t> credited;
};

TEST_F(RewardFlightTest, QueuedFlightsPlayOneAfterAnotherAndCreditEachOnceOnArrival) {
  engine::GameObject& page = OpenRewardPage();
  Credit(page, 100);
  Credit(page, 200);
  Credit(page, 300);
  EXPECT_TRUE(flights->IsPlaying());
  runtime.Step(900);
  EXPECT_TRUE(credited.empty()) << "the burst comes first";
  // This brings the total to 3000 ms: enough for the first flight to land, too early for the
  // second.
  runtime.Step(2100);  // the longest burst (1 s) and the first object's 1 s flight
  ASSERT_EQ(credited, std::vector<int64_t>{100}) << "once, at the first object's arrival";
  runtime.Step(20000);
  EXPECT_EQ(credited, (std::vector<int64_t>{100, 200, 300}));
  // 1000 at the start plus 100 + 200 + 300.
  EXPECT_EQ(game::PlayerDataController::CoinCount(), 1600);
  EXPECT_FALSE(flights->IsPlaying());
  EXPECT_FALSE(flights->GetGameObject().ActiveSelf());
  runtime.Step(600);
  EXPECT_EQ(top->_coinsText->GetText(), "1,600");
}

TEST_F(RewardFlightTest, APageClosedMidFlightStillHasEveryRewardCreditedOnce) {
  engine::GameObject& page = OpenRewardPage();
  for (int64_t amount : {10, 20, 30, 40})
    Credit(page, amount);
  runtime.Step(500);
  // At 500 ms the first flight is still under way and three are queued. All four were given a
  // start position on the page destroyed here.
  engine::Destroy(page);
  runtime.StepFrames(1);
  runtime.Step(30000);
  EXPECT_EQ(credited, (std::vector<int64_t>{10, 20, 30, 40}));
  EXPECT_EQ(game::PlayerDataController::CoinCount(), 1100);
  size_t inUse = 0;
  for (size_t i = 0; i < flights->GetGameObject().ChildCount(); ++i)
    inUse += flights->GetGameObject().GetChild(i).ActiveSelf();
  EXPECT_EQ(inUse, 0u) << "every flying object went back to the pool";
  EXPECT_EQ(pool->InUseCount(), 0u);
  // With none in use, the five free objects are the whole pool, so none was lost or destroyed
  // along with the page.
  EXPECT_EQ(pool->FreeCount(), 5u);
}

TEST_F(RewardFlightTest, AFlightWithoutADestinationStillCreditsAtOnce) {
  controller->_topUIPanel = nullptr;  // no counter to land on
  engine::GameObject& page = OpenRewardPage();
  Credit(page, 5);
  // Two frames are far too short for a flight, so the credit must come without one.
  runtime.StepFrames(2);
  EXPECT_EQ(credited, std::vector<int64_t>{5});
}

}  // namespace
}  // namespace mainscreen
