#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/LogCapture.h"
#include "platform/ui/TextLabel.h"
#include "src/city/FriendCityController.h"
#include "src/framework/UIController.h"
#include "src/slot/SwipeHandler.h"
#include "src/slot/TabPage.h"
#include "src/slot/TabPageController.h"
#include "tests/slot/SlotSpinFixture.h"

namespace slotspin {
namespace {

using Type = game::Enums::InteractFriendCityType;

constexpr int32_t kHighest = 10;  // HighestCityLevel of the fixture

class PlainTabPage : public game::TabPage {
 public:
  void Init() override {}
  void Resume() override {}
  void Pause() override {}
};

// A record of another player: `lands` as (landId, buildingId, level, completed) JSON rows.
std::string Other(const std::string& id, const std::string& name, const std::string& icon,
                  int64_t facebookId, int32_t shields, int32_t stars,
                  std::optional<int32_t> cityLevel, const std::string& lands = "") {
  std::string json = R"({"_id":")" + id + R"(","name":")" + name + R"(","iconName":")" + icon +
                     R"(","facebookId":)" + std::to_string(facebookId) + R"(,"shieldCount":)" +
                     std::to_string(shields) + R"(,"starCount":)" + std::to_string(stars) +
                     R"(,"coinCount":1000)";
  if (cityLevel)
    json += R"(,"city":{"cityLevel":)" + std::to_string(*cityLevel) + R"(,"land":[)" + lands + "]}";
  return json + "}";
}

std::string Land(int32_t id, int32_t building, int32_t level, bool completed) {
  return R"({"landId":)" + std::to_string(id) + R"(,"buildingId":)" + std::to_string(building) +
         R"(,"level":)" + std::to_string(level) + R"(,"completed":)" +
         (completed ? "true" : "false") + "}";
}

std::string RaidReply(int64_t first, int64_t second, int64_t third, int32_t multiply,
                      const std::string& attacker, const std::string& victim) {
  return R"({"battle":{"attackerId":"uid-1","victimId":"v","interactType":"Raid",)"
         R"("timeStamp":"2026-12-27T10:00:00.000Z","stolenCoinCount":{"total":0,"first":)" +
         std::to_string(first) + R"(,"second":)" + std::to_string(second) + R"(,"third":)" +
         std::to_string(third) + R"(},"earnCoinCount":0,"multiplySpin":)" +
         std::to_string(multiply) + R"(},"attackerPlayer":)" + attacker + R"(,"victimPlayer":)" +
         victim + "}";
}

std::string Picture(int64_t facebookId) {
  std::string url = game::GameUtility::FB_PORTRAIT_URL();
  url.replace(url.find("{0}"), 3, std::to_string(facebookId));
  return url;
}

// The slot machine of the spin fixture with what a hand-off reaches: the interface
// controller with its black transition, the five tab pages (the slot's current), the swipe,
// and one target-city view placed in the scene for every city.
class SlotHandOffTest : public SlotSpinFixture {
 protected:
  void BuildHandOff(int32_t energy = 10, int64_t coins = 1000) {
    BuildGame(energy, coins);
    engine::GameObject& ui = ui::CreateUiObject(*root, "UI");
    engine::GameObject& tabsObject = ui::CreateUiObject(ui, "Tabs");
    tabs = &tabsObject.AddComponent<game::TabPageController>();
    for (int i = 0; i < 5; ++i) {
      engine::GameObject& page = ui::CreateUiObject(tabsObject, "Page" + std::to_string(i));
      auto& tab = page.AddComponent<PlainTabPage>();
      tab._rectTransform = &ui::RectOf(page);
      tabs->_tabPages.emplace_back(&tab);
    }
    tabs->_defaultTabPageIndex = 3;
    tabs->CurrentTabPageIndex = 3;
    engine::GameObject& transition = ui::CreateUiObject(ui, "Transition");
    transitionImage = &transition.AddComponent<ui::Image>();
    transitionImage->SetColor({0, 0, 0, 0});
    transition.SetActive(false);
    swipe = &ui::CreateUiObject(ui, "Swipe").AddComponent<game::SwipeHandler>();
    controller = &ui.AddComponent<game::UIController>();
    controller->_tabPageController = tabs;
    controller->_transitionImage = transitionImage;
    controller->SwipeHandler = swipe;
    controller->EnableSwipeGesture(true);

    engine::GameObject& name = ui::CreateUiObject(friendCity->GetGameObject(), "FriendName");
    friendCity->FriendName = &name.AddComponent<ui::TextLabel>();
    for (int i = 0; i < kHighest; ++i) {
      engine::GameObject& view = ui::CreateUiObject(*root, "City" + std::to_string(i));
      friendCity->FriendCities.emplace_back(&view.AddComponent<game::FriendCityController>());
    }
    friendCity->Init();
    runtime.StepFrames(1);
  }

  game::FriendCityController* View(int32_t index) const {
    auto it = friendCity->FriendCityControllers.find(index);
    return it != friendCity->FriendCityControllers.end() ? it->second.Get() : nullptr;
  }
  // The view the page is open on, if any.
  game::FriendCityController* OpenView() const {
    for (const auto& [index, view] : friendCity->FriendCityControllers) {
      if (view && view->GetGameObject().ActiveSelf())
        return view.Get();
    }
    return nullptr;
  }

  // Taps the button, answers the spin with `spinId` and waits until the follow-up request
  // (attack list or raid) has gone out; returns its index.
  size_t SpinUntilFollowUp(int32_t spinId, const std::string& spinPlayer) {
    const size_t first = fake->Count();
    EXPECT_TRUE(input.Tap(kButtonPath)) << input.LastError();
    fake->Reply(first, 200, SpinReply(spinId, spinPlayer));
    EXPECT_TRUE(runtime.RunUntil([&] { return fake->Count() == first + 2; }));
    return first + 1;
  }

  std::vector<std::string> SpinResultEvents() const {
    std::vector<std::string> out;
    for (const auto& event : game::FirebaseManager::RecordedEvents()) {
      if (event.name == "spin_result" && !event.parameters.empty())
        out.push_back(event.parameters.front().first + "=" + event.parameters.front().second);
    }
    return out;
  }

  void PressAlert() {
    ASSERT_TRUE(AlertShown());
    ASSERT_TRUE(input.Tap(kAlertConfirmPath)) << input.LastError();
  }

  game::TabPageController* tabs = nullptr;
  game::UIController* controller = nullptr;
  game::SwipeHandler* swipe = nullptr;
  ui::Image* transitionImage = nullptr;
};

// Three Attack symbols: the attack list's first player becomes the target with its lands,
// the revenge players within the cities fill the revenge list, the screen goes black, the
// friends tab shows the target's city, and the spin waits until the page is left; then the
// reward the page left is credited instead of the spin's record.
TEST_F(SlotHandOffTest, ThreeAttackSymbolsHandTheListsFirstPlayerOverAndWaitForThePage) {
  BuildHandOff();
  const size_t list = SpinUntilFollowUp(4, Player(999999, 9, 3));
  EXPECT_EQ(Route(list), "/attacklist");
  const std::string lands =
      Land(0, 1, 4, true) + "," + Land(3, 4, 2, true) + "," + Land(1, 2, 1, false);
  const std::string revenge =
      Other("r-top", "Top", "fb", 77, 0, 9, kHighest) + "," +          // at the last city: kept
      Other("r-over", "Over", "pop_2", 1, 0, 9, kHighest + 1) + "," +  // beyond it: left out
      Other("r-zero", "Zero", "pop_2", 1, 0, 9, 0) + "," +             // no city: left out
      Other("r-none", "None", "pop_2", 1, 0, 9, std::nullopt) + "," +
      Other("r-pop", "Pop", "pop_portrait_04", 5, 1, 2, 2);
  runtime.Step(500);  // the reply comes during the show
  fake->Reply(list, 200,
              R"({"randomPlayer":[)" + Other("t-1", "Target", "fb", 0, 2, 41, 3, lands) +
                  R"(],"friends":[],"revengePlayers":[)" + revenge + "]}");
  runtime.StepFrames(1);

  const game::FriendData& target = friendCity->NowFriendData;
  EXPECT_EQ(target.UID, "t-1");
  EXPECT_EQ(target.UserName, "Target");
  EXPECT_EQ(target.NowCityIndex, 2);
  EXPECT_EQ(target.FriendImageID, Picture(0)) << "a social id of 0 still gives its picture";
  EXPECT_EQ(target.ShieldCount, 2);
  EXPECT_EQ(target.StarCount, 41);
  EXPECT_EQ(friendCity->NowFriendLandData,
            (std::vector<game::LandData>{{0, true, 1, 4}, {3, true, 4, 2}, {1, false, 2, 1}}));
  ASSERT_EQ(friendCity->RevengeListDatas.size(), 2u);
  EXPECT_EQ(friendCity->RevengeListDatas[0]->UID, "r-top");
  EXPECT_EQ(friendCity->RevengeListDatas[0]->NowCityIndex, kHighest - 1);
  EXPECT_EQ(friendCity->RevengeListDatas[0]->FriendImageID, Picture(77));
  EXPECT_EQ(friendCity->RevengeListDatas[1]->UID, "r-pop");
  EXPECT_EQ(friendCity->RevengeListDatas[1]->FriendImageID, "pop_portrait_04");
  EXPECT_EQ(SpinResultEvents(), (std::vector<std::string>{"Attack=True"}));

  // The show ends, the screen goes black, and the friends tab comes up behind it.
  ASSERT_TRUE(runtime.RunUntil([this] { return OpenView() != nullptr; }, 5000));
  EXPECT_EQ(OpenView(), View(2));
  EXPECT_EQ(View(2)->_initCityType, Type::Attack);
  EXPECT_EQ(View(2)->_landDatas, friendCity->NowFriendLandData);
  EXPECT_EQ(tabs->CurrentTabPageIndex, 1);
  EXPECT_EQ(friendCity->FriendName->GetText(), "Target");
  runtime.Step(1000);
  EXPECT_FALSE(transitionImage->GetGameObject().ActiveSelf()) << "faded back in";

  // The slot waits for as long as the player stays on the page.
  runtime.Step(30000);
  EXPECT_TRUE(slot->IsSpining);
  EXPECT_FALSE(friendCity->IsInteractFinish);
  friendCity->AttackRaward = 700;  // what the page leaves after a won attack
  friendCity->IsInteractFinish = true;
  ASSERT_TRUE(RunUntilRest());
  EXPECT_EQ(game::PlayerDataController::CoinCount(), 1700);
  EXPECT_EQ(game::PlayerDataController::ShieldCount(), 0) << "the spin's record is not applied";
  EXPECT_EQ(friendCity->AttackRaward, 0);
}

// An attack list whose first player has no city gets the made-up opponent in its place,
// which the analytics tell apart; it is handed over like any target.
TEST_F(SlotHandOffTest, AMadeUpOpponentIsHandedOverAndReportedAsNoPlayer) {
  BuildHandOff();
  const size_t list = SpinUntilFollowUp(4, Player(999999, 9, 0));
  fake->Reply(list, 200,
              R"({"randomPlayer":[)" + Other("t-1", "NoCity", "fb", 3, 0, 0, std::nullopt) +
                  R"(],"revengePlayers":[]})");
  ASSERT_TRUE(runtime.RunUntil([this] { return OpenView() != nullptr; }, 5000));
  EXPECT_EQ(friendCity->NowFriendData.UID, "default");
  EXPECT_GE(friendCity->NowFriendData.NowCityIndex, 0);
  EXPECT_LT(friendCity->NowFriendData.NowCityIndex, kHighest);
  EXPECT_EQ(OpenView(), View(friendCity->NowFriendData.NowCityIndex));
  EXPECT_EQ(SpinResultEvents(), (std::vector<std::string>{"Attack=False"}));
  friendCity->IsInteractFinish = true;
  ASSERT_TRUE(RunUntilRest());
}

// Three Raid symbols: the victim and its lands, the three digs' coins times the stake, and
// after the page the raid's own record of the player instead of the spin's.
TEST_F(SlotHandOffTest, ThreeRaidSymbolsHandTheVictimOverWithTheDigsAndApplyTheRaidsRecord) {
  struct Case {
    const char* what;
    int32_t victimLevel;
    int32_t cityIndex;
    std::vector<game::LandData> lands;
  };
  std::vector<game::LandData> fiveHouses;
  for (int i = 0; i < 5; ++i)
    fiveHouses.emplace_back(i, true, i + 1, 4);
  const std::vector<Case> cases = {
      {"a city within the cities", 4, 3, {{2, true, 3, 4}}},
      {"beyond the last city", kHighest + 2, kHighest - 1, fiveHouses},
      {"no city yet", 0, 0, {{2, true, 3, 4}}},
  };
  BuildHandOff(/*energy=*/20);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game::FirebaseManager::ClearRecordedEvents();
    const int64_t coins = game::PlayerDataController::CoinCount();
    const int32_t energy = game::PlayerDataController::EnergyCount();
    const size_t raid = SpinUntilFollowUp(0, Player(coins + 1, energy - 1, 0));
    EXPECT_EQ(Route(raid), "/raid");
    EXPECT_EQ(fake->Request(raid).body, "");
    fake->Reply(raid, 200,
                RaidReply(100, 250, 0, 2, Player(coins + 700, energy - 1, 0),
                          Other("v-1", "Victim", "pop_portrait_03", 9, 1, 5, c.victimLevel,
                                Land(2, 3, 4, true))));
    ASSERT_TRUE(runtime.RunUntil([this] { return OpenView() != nullptr; }, 5000));
    EXPECT_EQ(friendCity->NowFriendData.UID, "v-1");
    EXPECT_EQ(friendCity->NowFriendData.FriendImageID, "pop_portrait_03");
    EXPECT_EQ(friendCity->NowFriendData.NowCityIndex, c.cityIndex);
    EXPECT_EQ(OpenView(), View(c.cityIndex));
    EXPECT_EQ(OpenView()->_initCityType, Type::Raid);
    EXPECT_EQ(friendCity->NowFriendLandData, c.lands);
    EXPECT_EQ(friendCity->RaidFirstReward, 200);
    EXPECT_EQ(friendCity->RaidSecondReward, 500);
    EXPECT_EQ(friendCity->RaidThirdReward, 0);
    EXPECT_EQ(SpinResultEvents(), (std::vector<std::string>{"Raid=True"}));
    runtime.Step(2000);
    EXPECT_TRUE(slot->IsSpining) << "waits for the page";
    friendCity->IsInteractFinish = true;
    ASSERT_TRUE(RunUntilRest());
    EXPECT_EQ(game::PlayerDataController::CoinCount(), coins + 700) << "the raid's record";
    OpenView()->GetGameObject().SetActive(false);  // as leaving the page does
    tabs->SwitchToTabPage(3);
  }
}

// Stolen coins times the stake beyond 64 bits are shown as the largest amount, logged,
// never as a wrapped negative.
TEST_F(SlotHandOffTest, ADigWhoseCoinsOverflowIsCappedAndLogged) {
  BuildHandOff();
  engine::LogCapture log;
  const int64_t huge = std::numeric_limits<int64_t>::max() / 2 + 1;
  const size_t raid = SpinUntilFollowUp(0, Player(1000, 9, 0));
  fake->Reply(
      raid, 200,
      RaidReply(huge, 3, huge, 2, Player(1000, 9, 0), Other("v-1", "Victim", "pop_1", 9, 0, 0, 2)));
  ASSERT_TRUE(runtime.RunUntil([this] { return OpenView() != nullptr; }, 5000));
  EXPECT_EQ(friendCity->RaidFirstReward, std::numeric_limits<int64_t>::max());
  EXPECT_EQ(friendCity->RaidSecondReward, 6);
  EXPECT_EQ(friendCity->RaidThirdReward, std::numeric_limits<int64_t>::max());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "does not fit"));
  friendCity->IsInteractFinish = true;
  ASSERT_TRUE(RunUntilRest());
}

// A failed attack list or raid: auto mode ends, the alert comes, and its button, pressed
// during the show or while the black screen waits, lets the spin end on the slot tab with
// no page, no reward and the swipe on.
TEST_F(SlotHandOffTest, AFailedTargetRequestShowsTheAlertOpensNoPageAndLeavesTheSwipeOn) {
  struct Case {
    const char* what;
    int32_t spinId;
    double failAfterMs;   // after the request left
    double pressAfterMs;  // after the failure
  };
  const std::vector<Case> cases = {
      {"attack list, failed and pressed during the show", 4, 0.0, 0.0},
      {"attack list, failed during the show, pressed behind the black screen", 4, 0.0, 3000.0},
      {"attack list, failed under the overlay", 4, 3000.0, 500.0},
      {"raid, failed and pressed during the show", 0, 0.0, 0.0},
      {"raid, failed under the overlay", 0, 3000.0, 500.0},
  };
  BuildHandOff(/*energy=*/20, /*coins=*/1000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game::FirebaseManager::ClearRecordedEvents();
    friendCity->AttackRaward = 0;
    const int64_t coins = game::PlayerDataController::CoinCount();
    const int32_t energy = game::PlayerDataController::EnergyCount();
    // The spin's record pays 5 coins more than the balance: applied only after a raid.
    const size_t request = SpinUntilFollowUp(c.spinId, Player(coins + 5, energy - 1, 0));
    runtime.Step(c.failAfterMs);
    fake->Reply(request, 500, "{}");
    ASSERT_TRUE(runtime.RunUntil([this] { return AlertShown(); }));
    runtime.Step(c.pressAfterMs);
    EXPECT_TRUE(slot->IsSpining);
    PressAlert();
    ASSERT_TRUE(RunUntilRest());
    runtime.Step(3000);  // the overlay and the fade have closed
    EXPECT_EQ(OpenView(), nullptr);
    EXPECT_EQ(tabs->CurrentTabPageIndex, 3);
    EXPECT_TRUE(friendCity->IsInteractFinish);
    EXPECT_EQ(game::PlayerDataController::CoinCount(), c.spinId == 0 ? coins + 5 : coins);
    EXPECT_EQ(friendCity->RaidFirstReward, 0);
    EXPECT_TRUE(SpinResultEvents().empty());
    EXPECT_TRUE(swipe->CanTrigger) << "the swipe is back on";
    EXPECT_FALSE(controller->IsLoading());
    EXPECT_FALSE(transitionImage->GetGameObject().ActiveSelf());
  }
}

// The tutorial sends nothing: after half a second under the overlay a made-up target names
// the city of the scripted step, and the tutorial variant of the page opens.
TEST_F(SlotHandOffTest, TutorialAttacksAndTheRaidOpenTheirMadeUpCitiesWithoutTheServer) {
  struct Case {
    const char* condition;
    int32_t tutorialType;
    int32_t cityIndex;
    Type opened;
  };
  const std::vector<Case> cases = {
      {"Attack", 1, 0, Type::TutorialAttack},
      {"Attack", 2, 1, Type::TutorialAttack2},
      {"Raid", 1, 2, Type::Raid},  // a tutorial raid is played as a raid
  };
  BuildHandOff(/*energy=*/10);
  tutorial->InTutorial = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.condition) + " " + std::to_string(c.tutorialType));
    game::FirebaseManager::ClearRecordedEvents();
    friendCity->NowFriendData = game::FriendData("old", "Old", 7, "pop_1", 3, 3);
    slot->SetupSpecificSpin(c.condition);
    slot->SetupAttackType(c.tutorialType);
    runtime.Step(1000);
    // What a real attack would have left: the tutorial's end of spin does not pay it.
    friendCity->AttackRaward = 5000;
    const int64_t coinsBefore = game::PlayerDataController::CoinCount();
    ASSERT_TRUE(input.Tap(kButtonPath)) << input.LastError();
    ASSERT_TRUE(runtime.RunUntil([this] { return controller->IsLoading(); }, 10000));
    const double overlayAt = GameMs();
    ASSERT_TRUE(runtime.RunUntil([this] { return friendCity->NowFriendData.UID != "old"; }));
    EXPECT_GE(GameMs() - overlayAt, 500.0) << "the made-up target comes after half a second";
    EXPECT_LT(GameMs() - overlayAt, 600.0);
    ASSERT_TRUE(runtime.RunUntil([this] { return OpenView() != nullptr; }, 10000));
    EXPECT_EQ(fake->Count(), 0u);
    EXPECT_TRUE(SpinResultEvents().empty());
    EXPECT_EQ(friendCity->NowFriendData.UID, "");
    EXPECT_EQ(friendCity->NowFriendData.NowCityIndex, c.cityIndex);
    EXPECT_EQ(OpenView(), View(c.cityIndex));
    EXPECT_EQ(OpenView()->_initCityType, c.opened);
    EXPECT_FALSE(transitionImage->GetGameObject().ActiveSelf()) << "the fade back is at once";
    friendCity->IsInteractFinish = true;
    ASSERT_TRUE(RunUntilRest());
    EXPECT_EQ(game::PlayerDataController::CoinCount(), coinsBefore);
    friendCity->AttackRaward = 0;
    OpenView()->GetGameObject().SetActive(false);
    tabs->SwitchToTabPage(3);
  }
}

}  // namespace
}  // namespace slotspin
