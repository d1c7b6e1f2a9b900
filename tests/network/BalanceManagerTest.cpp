/*
 * Checks how the coin, energy and shield managers change a balance, keep it within bounds and tell
 * their listeners. The balances themselves sit in PlayerDataController's static state, so a test
 * sets a start value there, calls a manager, and reads the result back from the same place.
 * Listeners write each notice as text into a list, which lets one comparison cover values, number
 * and order. A parameterized table holds the arithmetic cases, and separate tests cover the
 * zero-energy event, manager lifetime and listeners that go away or call back in.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TestRuntime.h"
#include "src/network/CoinManager.h"
#include "src/network/EnergyManager.h"
#include "src/network/PlayerDataController.h"
#include "src/network/ShieldManager.h"
#include "src/startup/FirebaseManager.h"
#include "src/tutorial/TutorialManager.h"

namespace game {
namespace {

using PDC = PlayerDataController;

class BalanceManagerTest : public testing::Test {
 protected:
  // The static balances and recorded events outlive a test, so they are reset here and again in
  // the destructor. All three managers sit on one GameObject, which means that destroying it takes
  // them down together.
  BalanceManagerTest() {
    PDC::ResetForTests();
    FirebaseManager::ClearRecordedEvents();
    auto& object = scene.CreateGameObject("Balances");
    coins = &object.AddComponent<CoinManager>();
    energy = &object.AddComponent<EnergyManager>();
    shields = &object.AddComponent<ShieldManager>();
  }
  ~BalanceManagerTest() override {
    PDC::ResetForTests();
    FirebaseManager::ClearRecordedEvents();
  }

  // Coin and energy listeners get the old and the new value, shield listeners only the new one.
  // That is why the expected texts read "coins 300->0" but "shields 3".
  void ListenToAll() {
    coins->Observe([this](int64_t o, int64_t n) { Record("coins", o, n); });
    energy->Observe([this](int32_t o, int32_t n) { Record("energy", o, n); });
    shields->Observe([this](int32_t n) { notices.push_back("shields " + std::to_string(n)); });
  }
  void Record(const char* what, int64_t o, int64_t n) {
    notices.push_back(std::string(what) + " " + std::to_string(o) + "->" + std::to_string(n));
  }

  engine::TestRuntime runtime;
  // Initialized from runtime, so runtime has to stay declared above it; members are initialized in
  // declaration order.
  engine::Scene& scene = runtime.GetEngine().Scenes().CreateScene("Game");
  CoinManager* coins = nullptr;
  EnergyManager* energy = nullptr;
  ShieldManager* shields = nullptr;
  std::vector<std::string> notices;
};

// One row of the table. The three managers are all passed to operate, and each row uses just one;
// balance widens its result to int64_t so that coins, energy and shields share one comparison.
struct OperationCase {
  const char* name;
  std::function<void()> setStart;
  std::function<void(CoinManager&, EnergyManager&, ShieldManager&)> operate;
  std::string notice;
  std::function<int64_t()> balance;
  int64_t expected;
};

class OperationTable : public BalanceManagerTest,
                       public testing::WithParamInterface<OperationCase> {};

TEST_P(OperationTable, ChangesTheBalanceWithinItsBoundsAndNotifies) {
  const OperationCase& c = GetParam();
  c.setStart();
  // Listening begins once the start value is in place, so the list holds only what operate caused.
  // The comparison with a one-element list demands exactly one notice, even when the balance stays
  // the same, as in 300->300.
  ListenToAll();
  c.operate(*coins, *energy, *shields);
  EXPECT_EQ(c.balance(), c.expected);
  EXPECT_EQ(notices, std::vector<std::string>{c.notice});
}

constexpr int64_t kMaxCoins = std::numeric_limits<int64_t>::max();
constexpr int32_t kMaxEnergy = std::numeric_limits<int32_t>::max();

// The expected values show the bounds: coins and energy stay between 0 and the maximum of their
// type, shields between 0 and 3. Cost with the most negative int64_t is the sharpest case, since
// its negation does not fit in the type; 10 minus that amount has to end at the maximum. The last
// argument turns each row's name into the test name, so names must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Balances, OperationTable,
    testing::Values(
        OperationCase{"CostAboveTheCoinsLeavesZero", [] { PDC::SetCoinCount(300); },
                      [](auto& c, auto&, auto&) { c.Cost(500); }, "coins 300->0",
                      [] { return PDC::CoinCount(); }, 0},
        OperationCase{"CostAtZeroCoinsStaysZero", [] { PDC::SetCoinCount(0); },
                      [](auto& c, auto&, auto&) { c.Cost(1); }, "coins 0->0",
                      [] { return PDC::CoinCount(); }, 0},
        OperationCase{"NegativeGetSubtracts", [] { PDC::SetCoinCount(300); },
                      [](auto& c, auto&, auto&) { c.Get(-100); }, "coins 300->200",
                      [] { return PDC::CoinCount(); }, 200},
        OperationCase{"SetToTheSameCoinsStillNotifies", [] { PDC::SetCoinCount(300); },
                      [](auto& c, auto&, auto&) { c.Set(300); }, "coins 300->300",
                      [] { return PDC::CoinCount(); }, 300},
        OperationCase{"CoinsSaturateInsteadOfWrapping", [] { PDC::SetCoinCount(10); },
                      [](auto& c, auto&, auto&) { c.Get(kMaxCoins); },
                      "coins 10->" + std::to_string(kMaxCoins), [] { return PDC::CoinCount(); },
                      kMaxCoins},
        OperationCase{"CostOfTheMostNegativeAmountSaturates", [] { PDC::SetCoinCount(10); },
                      [](auto& c, auto&, auto&) { c.Cost(std::numeric_limits<int64_t>::min()); },
                      "coins 10->" + std::to_string(kMaxCoins), [] { return PDC::CoinCount(); },
                      kMaxCoins},
        OperationCase{"EnergyHasNoUpperBound", [] { PDC::SetEnergyCount(45); },
                      [](auto&, auto& e, auto&) { e.Get(75); }, "energy 45->120",
                      [] { return int64_t{PDC::EnergyCount()}; }, 120},
        OperationCase{"EnergySetNegativeGivesZero", [] { PDC::SetEnergyCount(5); },
                      [](auto&, auto& e, auto&) { e.Set(-4); }, "energy 5->0",
                      [] { return int64_t{PDC::EnergyCount()}; }, 0},
        OperationCase{"EnergySaturatesInsteadOfWrapping", [] { PDC::SetEnergyCount(5); },
                      [](auto&, auto& e, auto&) { e.Get(kMaxEnergy); },
                      "energy 5->" + std::to_string(kMaxEnergy),
                      [] { return int64_t{PDC::EnergyCount()}; }, kMaxEnergy},
        OperationCase{"ShieldsCapAtThree", [] { PDC::SetShieldCount(3); },
                      [](auto&, auto&, auto& s) { s.Get(1); }, "shields 3",
                      [] { return int64_t{PDC::ShieldCount()}; }, 3},
        OperationCase{"ShieldSetAboveThreeGivesThree", [] { PDC::SetShieldCount(0); },
                      [](auto&, auto&, auto& s) { s.Set(5); }, "shields 3",
                      [] { return int64_t{PDC::ShieldCount()}; }, 3},
        OperationCase{"ShieldCostBelowZeroGivesZero", [] { PDC::SetShieldCount(1); },
                      [](auto&, auto&, auto& s) { s.Cost(2); }, "shields 0",
                      [] { return int64_t{PDC::ShieldCount()}; }, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BalanceManagerTest, WithoutListenersTheBalanceStillChanges) {
  PDC::SetCoinCount(10);
  coins->Get(5);
  energy->Get(3);
  shields->Get(1);
  // 10 + 5 coins; the other two balances start from 0 after the fixture's reset, so they equal the
  // amounts added.
  EXPECT_EQ(PDC::CoinCount(), 15);
  EXPECT_EQ(PDC::EnergyCount(), 3);
  EXPECT_EQ(PDC::ShieldCount(), 1);
}

TEST_F(BalanceManagerTest, EnergyReachingZeroIsReportedOutsideTheTutorialOnly) {
  ListenToAll();
  PDC::SetNowLevel(2);
  PDC::SetCoinCount(1234);
  // The parameters are text, and RemainCoin must match the 1234 coins set above. RemainEnergy is
  // the balance after the cost, not before it.
  const FirebaseManager::LoggedEvent reachedZero{
      "energy_reached_zero", {{"CityLevel", "2"}, {"RemainCoin", "1234"}, {"RemainEnergy", "0"}}};

  PDC::SetEnergyCount(1);
  energy->Cost(1);
  EXPECT_EQ(FirebaseManager::RecordedEvents(), std::vector{reachedZero});
  EXPECT_EQ(notices, std::vector<std::string>{"energy 1->0"});

  PDC::SetEnergyCount(1);
  energy->Cost(3);
  energy->Cost(1);  // already at 0: reported again
  // One event from the first block, one for 1 - 3 clamped to 0, and one for the cost at 0 make
  // three. The event depends on the balance being 0 after a cost, not on it having been above 0
  // before.
  EXPECT_EQ(FirebaseManager::RecordedEvents().size(), 3u);

  PDC::SetEnergyCount(5);
  energy->Cost(2);
  EXPECT_EQ(FirebaseManager::RecordedEvents().size(), 3u) << "energy left: nothing sent";

  // A live TutorialManager with InTutorial set holds back the analytics event but not the
  // listeners' notice. The earlier events are cleared so that the empty list below speaks for this
  // cost alone.
  auto& tutorial = scene.CreateGameObject("Tutorial").AddComponent<TutorialManager>();
  tutorial.InTutorial = true;
  FirebaseManager::ClearRecordedEvents();
  notices.clear();
  PDC::SetEnergyCount(1);
  energy->Cost(1);
  EXPECT_TRUE(FirebaseManager::RecordedEvents().empty());
  EXPECT_EQ(notices, std::vector<std::string>{"energy 1->0"}) << "the notice still comes";
}

TEST_F(BalanceManagerTest, ASecondManagerDestroysItselfAndTheFirstIsClearedWhenGone) {
  auto& copy = scene.CreateGameObject("Balances (copy)");
  copy.AddComponent<CoinManager>();
  // The copy is already dead when AddComponent returns, with no frame in between. The frame
  // stepped below checks that the end of the duplicate does not clear the Instance that belongs to
  // the first manager.
  EXPECT_FALSE(copy.IsAlive());
  EXPECT_EQ(CoinManager::Instance(), coins);
  runtime.StepFrames(1);
  EXPECT_EQ(CoinManager::Instance(), coins);

  engine::Destroy(&coins->GetGameObject());
  // Instance is null right after Destroy, before another frame runs, and for all three managers
  // because they share the destroyed object. Code that runs later in the same frame therefore has
  // to expect null.
  EXPECT_EQ(CoinManager::Instance(), nullptr);
  EXPECT_EQ(EnergyManager::Instance(), nullptr);
  EXPECT_EQ(ShieldManager::Instance(), nullptr);
  runtime.StepFrames(1);
  auto& next = scene.CreateGameObject("Balances").AddComponent<CoinManager>();
  EXPECT_EQ(CoinManager::Instance(), &next) << "a new play scene gets its own manager";
}

TEST_F(BalanceManagerTest, AListenerOfADestroyedScreenIsSkipped) {
  auto& screen = scene.CreateGameObject("TopBar");
  int screenCalls = 0;
  int otherCalls = 0;
  // The second argument ties this listener to the screen object. It hears the first Get only,
  // whereas the listener without an owner hears both, giving counts of 1 and 2.
  coins->Observe([&](int64_t, int64_t) { ++screenCalls; }, screen);
  coins->Observe([&](int64_t, int64_t) { ++otherCalls; });
  coins->Get(1);
  engine::Destroy(&screen);
  coins->Get(1);
  EXPECT_EQ(screenCalls, 1);
  EXPECT_EQ(otherCalls, 2);
}

TEST_F(BalanceManagerTest, AListenerThatChangesTheBalanceRaisesANestedNotice) {
  PDC::SetCoinCount(100);
  std::vector<std::string> order;
  // Cost(10) notifies this listener with 100->90, and its Get(5) runs a complete 90->95 round
  // through both listeners before the outer round goes on. The second listener thus hears 90->95
  // first and 100->90 last, although the balance is 95. A listener that needs the current amount
  // should read the balance rather than trust the last notice. The check for 90 ends the
  // recursion, because the nested notice carries 95.
  coins->Observe([&](int64_t o, int64_t n) {
    order.push_back("first " + std::to_string(o) + "->" + std::to_string(n));
    if (n == 90)
      coins->Get(5);
  });
  coins->Observe([&](int64_t o, int64_t n) {
    order.push_back("second " + std::to_string(o) + "->" + std::to_string(n));
  });
  coins->Cost(10);
  EXPECT_EQ(order, (std::vector<std::string>{"first 100->90", "first 90->95", "second 90->95",
                                             "second 100->90"}));
  EXPECT_EQ(PDC::CoinCount(), 95);
}

}  // namespace
}  // namespace game
