/*
 * Checks the rules and the scene that bring a player into the game. The rules for reminder delays,
 * guest names, version order and the progress number are static functions, called directly with
 * tables of values. The scene tests put player data in place first and then call EnterGame,
 * because the guest name and the reminders are settled while the new scene runs its first frames.
 * They then read the results back from player data, the UI and the notification scheduler.
 * PlayerDataController works on an in-memory store owned by the fixture, so stored values do not
 * pass from one test to the next.
 */
#include "src/startup/GameManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/storage/KeyValueStore.h"
#include "src/city/BuildListPopup.h"
#include "src/city/MyCityManager.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameTime.h"
#include "src/framework/UIController.h"
#include "src/framework/ui/UIModule.h"
#include "src/network/PlayerDataController.h"
#include "src/startup/GameScenes.h"
#include "src/startup/LoginMenuController.h"
#include "src/startup/NotificationManager.h"
#include "src/startup/NotificationType.h"
#include "src/tutorial/TutorialManager.h"
#include "src/tutorial/TutorialUI.h"
#include "tests/startup/ServicesFixture.h"

namespace game {
namespace {

// Energy refills by 5 per full hour, and the delay runs until the total reaches 30. It is the rest
// of the running hour plus 3600 s for each further refill. If 30 is already reached, only the rest
// of the hour counts.
TEST(GameManagerRulesTest, TheEnergyReminderWaitsForTheNextRefillsBelowTwenty) {
  struct Case {
    int32_t energy;
    double since;
    std::optional<int64_t> delay;
  };
  // The cut-off at 20 looks at the energy passed in, before refills: 5 after eight hours stands at
  // 45 and still gets a delay. For 15 after 4000 s, one refill makes 20, and 3200 + 3600 = 6800.
  const Case cases[] = {
      {0, 1800.0, 19800},  // need 30: six refills, the first in 1800 s
      {15, 4000.0, 6800},  // one hour gone, rest 400: need 10
      {20, 100.0, 7100},         {21, 100.0, std::nullopt},  // above 20: no reminder
      {5, 30000.0, 3600 - 1200},  // eight hours gone: need below 10, the next hour only
      {0, 3600.0 * 6, 3600},      // on the hour: a whole hour to wait
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GameManager::EnergyBelow20Delay(c.energy, c.since), c.delay)
        << "energy " << c.energy << " after " << c.since << " s";
  }
}

// Unlike the rule above, refills that have already reached the goal give no reminder. 45 after 100
// s lacks one refill, so 3600 - 100 = 3500.
TEST(GameManagerRulesTest, TheEnergyFullReminderCountsTowardsFifty) {
  EXPECT_EQ(GameManager::EnergyFullDelay(50, 0.0), std::nullopt);
  EXPECT_EQ(GameManager::EnergyFullDelay(40, 7200.0), std::nullopt);  // 40 + 10 reaches 50
  EXPECT_EQ(GameManager::EnergyFullDelay(0, 1800.0), 10 * 3600 - 1800);
  EXPECT_EQ(GameManager::EnergyFullDelay(45, 100.0), 3500);
}

// The digits are the time modulo 1000000 printed as a number, so leading zeros vanish: 000123
// becomes 123 and 000000 becomes 0.
TEST(GameManagerRulesTest, AGuestIsNamedAfterTheLastSixDigitsOfTheTime) {
  EXPECT_EQ(GameManager::GuestName(1798000123), "Guest123");
  EXPECT_EQ(GameManager::GuestName(1797999999), "Guest999999");
  EXPECT_EQ(GameManager::GuestName(1798000000), "Guest0");
}

TEST(LoginMenuRulesTest, VersionsCompareAsDottedIntegers) {
  struct Case {
    const char* a;
    const char* b;
    int order;
  };
  // A missing part counts as 0, which makes 1.0 equal to 1.0.0, and so does a part that is not a
  // number, like the x in x.1.
  const Case cases[] = {{"1.10", "1.9", 1}, {"1.9", "1.10", -1}, {"1.0.0", "1.0", 0},
                        {"2", "1.99", 1},   {"1.0.1", "1.0", 1}, {"", "0.0", 0},
                        {"x.1", "0.1", 0}};
  for (const Case& c : cases)
    EXPECT_EQ(LoginMenuController::CompareVersions(c.a, c.b), c.order) << c.a << " vs " << c.b;
}

TEST(LoginMenuRulesTest, TheShownPercentClimbsAtMostThreeAndFollowsADropAtOnce) {
  struct Case {
    int shown;
    int target;
    int next;
  };
  // The step shrinks near the target: 23 towards 25 moves by one, not three. A target above 100
  // still ends at 100, as 98 towards 120 shows.
  const Case cases[] = {{0, 25, 3},   {23, 25, 24},   {24, 25, 25},  {25, 25, 25},
                        {40, 25, 25}, {99, 100, 100}, {98, 120, 100}};
  for (const Case& c : cases) {
    EXPECT_EQ(LoginMenuController::NextShownProgress(c.shown, c.target), c.next)
        << c.shown << " towards " << c.target;
  }
}

// The play scene as the game builds it, over the services fixture's first scene.
class GameSceneTest : public startuptest::ServicesFixture {
 protected:
  // The store goes in first, and both managers are ready before EnterGame builds the scene that
  // schedules reminders and reports funnel steps.
  GameSceneTest() {
    PlayerDataController::UseStore(&store);
    init->CreateGameObject("NotificationManager").AddComponent<NotificationManager>().Init();
    StartedFirebaseManager();
  }
  // PlayerDataController holds a pointer to a member of this fixture. This body runs before the
  // members are destroyed, so the pointer is cleared while the store still exists and the base
  // class teardown never sees it dangling.
  ~GameSceneTest() override { PlayerDataController::UseStore(nullptr); }

  GameManager& EnterGame() {
    engine::Scene& scene = runtime.GetEngine().Scenes().CreateScene("Game");
    GameScenes::BuildGame(scene);
    // The frames give the new objects time to start before a test looks at the instance, the name
    // or the reminders.
    runtime.StepFrames(2);
    GameManager* manager = GameManager::Instance();
    EXPECT_NE(manager, nullptr);
    return *manager;
  }

  std::vector<int32_t> ScheduledIds() {
    std::vector<int32_t> ids;
    for (const auto& reminder : Notifications().Scheduled())
      ids.push_back(reminder.id);
    // Sorting keeps the expected lists independent of the order in which reminders were scheduled.
    std::sort(ids.begin(), ids.end());
    return ids;
  }

  storage::KeyValueStore store = storage::KeyValueStore::InMemory();
};

TEST_F(GameSceneTest, ANewGuestIsNamedTheTabsStartAndTheRemindersAreSet) {
  PlayerDataController::SetIsFirstEnter("True");
  PlayerDataController::SetTutorialProgress(0);
  PlayerDataController::SetEnergyCount(10);
  GameManager& manager = EnterGame();

  EXPECT_TRUE(manager.InGame);
  const std::string name = PlayerDataController::Name();
  ASSERT_EQ(name.rfind("Guest", 0), 0u) << name;
  // Five letters and at most six digits; the name is shorter when leading zeros are dropped.
  EXPECT_LE(name.size(), 11u);
  EXPECT_EQ(PlayerDataController::IsFirstEnter(), "False");
  ASSERT_NE(UIController::Instance(), nullptr);
  EXPECT_EQ(UIController::Instance()->TabPage()->CurrentTabPageIndex, TabPageController::kMapTab);
  EXPECT_EQ(FunnelSteps().back(), "12_Start_Game");
  // Id 2 is the energy-below-20 reminder, present because 10 is not above the cut-off. Ids 10 and
  // 12 belong to the first and seventh day.
  EXPECT_EQ(ScheduledIds(), (std::vector<int32_t>{2, 10, 11, 12}));
}

// The reminders are scheduled again every twenty minutes; while the tutorial runs the
// energy-below-20 one is taken away and stays away, and it comes back after the tutorial.
TEST_F(GameSceneTest, TheTutorialTakesTheLowEnergyReminderAwayUntilItEnds) {
  PlayerDataController::SetTutorialProgress(0);
  PlayerDataController::SetEnergyCount(10);
  EnterGame();
  ASSERT_EQ(ScheduledIds(), (std::vector<int32_t>{2, 10, 11, 12}));
  TutorialManager* tutorial = TutorialManager::Instance();
  ASSERT_NE(tutorial, nullptr);
  tutorial->InTutorial = true;
  runtime.SetFrameMs(1000.0);
  // The first pass shows the reminder being taken away, the second that the next scheduling round
  // does not bring it back. The extra second carries the clock past the end of the interval.
  for (int pass = 0; pass < 2; ++pass) {
    runtime.Step(GameManager::kNotificationRegistryMs + 1000.0);
    EXPECT_EQ(ScheduledIds(), (std::vector<int32_t>{10, 11, 12})) << "pass " << pass;
  }
  tutorial->InTutorial = false;
  runtime.Step(GameManager::kNotificationRegistryMs + 1000.0);
  EXPECT_EQ(ScheduledIds(), (std::vector<int32_t>{2, 10, 11, 12}));
}

// The first-enter flag is "True" here as well, so the flag alone does not cause a renaming:
// progress is 4 and a name is stored. 21 is just above the cut-off, so id 2 is missing.
TEST_F(GameSceneTest, AReturningPlayerKeepsTheirNameAndFullEnergyGetsNoReminder) {
  PlayerDataController::SetIsFirstEnter("True");
  PlayerDataController::SetTutorialProgress(4);
  PlayerDataController::SetName("Mayor");
  PlayerDataController::SetEnergyCount(21);
  EnterGame();
  EXPECT_EQ(PlayerDataController::Name(), "Mayor");
  EXPECT_EQ(ScheduledIds(), (std::vector<int32_t>{10, 11, 12}));
  TutorialManager* tutorial = TutorialManager::Instance();
  ASSERT_NE(tutorial, nullptr);
  ASSERT_NE(tutorial->m_tutorialUI.Get(), nullptr) << "the scene gives the manager its overlay";
  EXPECT_FALSE(tutorial->m_tutorialUI->IsOpen()) << "and nobody who is done with it sees it";
}

TEST_F(GameSceneTest, WithNothingDueThePopupsOnlyEnableTheSwipe) {
  GameManager& manager = EnterGame();
  // Switched off first, or the check below would pass even if the popup check did nothing.
  UIController::Instance()->EnableSwipeGesture(false);
  manager.CheckOpenGamePopups();
  runtime.StepFrames(3);
  EXPECT_TRUE(UIController::Instance()->SwipeHandler->CanTrigger);
  EXPECT_TRUE(manager.OnClosedAllUI.empty());
}

TEST_F(GameSceneTest, ASecondManagerGoesAndTheFirstStays) {
  GameManager& first = EnterGame();
  engine::Scene& scene = runtime.GetEngine().Scenes().CreateScene("Extra");
  scene.CreateGameObject("GameManager").AddComponent<GameManager>();
  runtime.StepFrames(2);
  EXPECT_EQ(GameManager::Instance(), &first);
}

// The own cities' shared pieces come from their template, and the build list stands in the
// dialog layer before any city is set up; a play scene built again takes the same list.
TEST_F(GameSceneTest, TheOwnCitiesShareTheirEffectsAndOneBuildListInTheDialogLayer) {
  EnterGame();
  MyCityManager* manager = MyCityManager::Instance();
  ASSERT_NE(manager, nullptr);
  EXPECT_TRUE(manager->Smoke && manager->Smoke->IsValid());
  EXPECT_TRUE(manager->Star && manager->Star->IsValid());
  EXPECT_EQ(manager->BuildingImageAddresses(),
            (std::vector<std::string>{"scaffold_1", "scaffold_2", "scaffold_3"}));
  BuildListPopup* list = manager->BuildListPopupScript.Get();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(GameCore::UI()->GetUI(UIPageType::BuildListPopup), list);
  // The parent belongs to the UI and not to the play scene, which lets the list outlive the unload
  // below.
  EXPECT_EQ(list->GetGameObject().GetParent(), GameCore::UI()->Component()->UIParentTransform());
  EXPECT_EQ(list->BuildLists.size(), 5u);
  EXPECT_FALSE(list->GetGameObject().ActiveSelf()) << "the list waits closed";

  // Unloading is asynchronous, so frames run until it is done before a scene of the same name is
  // built.
  auto unload = runtime.GetEngine().Scenes().UnloadSceneAsync("Game");
  ASSERT_TRUE(runtime.RunUntil([&] { return unload->IsDone(); }));
  runtime.StepFrames(1);
  EnterGame();
  ASSERT_NE(MyCityManager::Instance(), nullptr);
  EXPECT_EQ(MyCityManager::Instance()->BuildListPopupScript.Get(), list);
}

}  // namespace
}  // namespace game
