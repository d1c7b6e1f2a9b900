/*
 * Checks when a tutorial counts as pending and which manager is the current one. Pending depends
 * on the progress stored in PlayerDataController, while running is a flag on the manager, read
 * statically through the current instance. The stored progress outlives a single test, so the
 * fixture resets it on both sides.
 */
#include "src/tutorial/TutorialManager.h"

#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TestRuntime.h"
#include "src/network/PlayerDataController.h"
#include "src/tutorial/TutorialType.h"

namespace game {
namespace {

class TutorialManagerTest : public testing::Test {
 protected:
  TutorialManagerTest() { PlayerDataController::ResetForTests(); }
  ~TutorialManagerTest() override { PlayerDataController::ResetForTests(); }

  TutorialManager& NewManager(const char* name) {
    return scene.CreateGameObject(name).AddComponent<TutorialManager>();
  }

  engine::TestRuntime runtime;
  // Must follow runtime, whose engine creates the scene.
  engine::Scene& scene = runtime.GetEngine().Scenes().CreateScene("Game");
};

TEST_F(TutorialManagerTest, ATutorialIsPendingUntilTheStoredProgressReachesCompleted) {
  TutorialManager& manager = NewManager("Tutorial");
  EXPECT_EQ(PlayerDataController::TutorialProgress(), 0) << "a missing key reads 0";
  EXPECT_TRUE(manager.HasTutorialCheck());
  for (TutorialType progress :
       {TutorialType::None, TutorialType::CreateFirstBuilding, TutorialType::NameChange,
        TutorialType::SlotMachine, TutorialType::Completed}) {
    // No new manager is made between values, so the check has to read the stored progress afresh
    // on each call.
    PlayerDataController::SetTutorialProgress(static_cast<int32_t>(progress));
    EXPECT_EQ(manager.HasTutorialCheck(), progress != TutorialType::Completed)
        << static_cast<int>(progress);
    EXPECT_FALSE(manager.InTutorial) << "pending is not running";
  }
}

TEST_F(TutorialManagerTest, EveryNewManagerTakesOverAndOnlyTheNamedOneClearsIt) {
  EXPECT_EQ(TutorialManager::Instance(), nullptr);
  EXPECT_FALSE(TutorialManager::IsInTutorial());
  TutorialManager& first = NewManager("First");
  // Takes over at once, with no frame stepped in between.
  TutorialManager& second = NewManager("Second");
  EXPECT_EQ(TutorialManager::Instance(), &second);
  second.InTutorial = true;
  EXPECT_TRUE(TutorialManager::IsInTutorial());

  // A frame is stepped after each Destroy so that the removal has taken effect before the instance
  // is checked.
  engine::Destroy(first.GetGameObject());
  runtime.StepFrames(1);
  EXPECT_EQ(TutorialManager::Instance(), &second) << "an older manager's end leaves the newer";
  engine::Destroy(second.GetGameObject());
  runtime.StepFrames(1);
  EXPECT_EQ(TutorialManager::Instance(), nullptr);
  // The destroyed manager still had its flag set; without an instance the answer is false
  // regardless.
  EXPECT_FALSE(TutorialManager::IsInTutorial());
}

}  // namespace
}  // namespace game
