/*
 * Checks how scenes are swapped: the destination is loaded before the source goes, one load runs
 * at a time, and an unknown name leaves everything in place. The fixture starts with Init and Home
 * loaded and records load and unload notices in a log, which gives the order of events. The calls
 * return before their work is done, so tests run the runtime until a condition holds, mostly
 * within a limit of 2000.
 */
#include "src/framework/SceneHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/LogCapture.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TestRuntime.h"

namespace {

using game::SceneHelper;

class SceneHelperTest : public ::testing::Test {
 protected:
  SceneHelperTest() {
    auto& scenes = runtime.GetEngine().Scenes();
    scenes.Register("Init", [](engine::Scene&) {});
    for (const char* name : {"Home", "Game", "Other"})
      scenes.Register(name, [](engine::Scene& scene) { scene.CreateGameObject("Root"); });
    // The suffix records whether Home was present at the moment of the notice, which shows the
    // overlap of the two scenes without another check.
    scenes.sceneLoaded.Add([this](engine::Scene& scene, engine::LoadSceneMode) {
      log.push_back("loaded " + scene.GetName() + (IsLoaded("Home") ? " (Home still loaded)" : ""));
    });
    scenes.sceneUnloaded.Add(
        [this](engine::Scene& scene) { log.push_back("unloaded " + scene.GetName()); });
    scenes.LoadFirstScene("Init");
    scenes.LoadSceneAsync("Home", engine::LoadSceneMode::Additive);
    // The additive load needs time to finish. Its notices and that of Init are cleared afterwards,
    // so a test's log starts empty.
    runtime.RunUntil([this] { return IsLoaded("Home"); });
    log.clear();
  }

  bool IsLoaded(const std::string& name) {
    return runtime.GetEngine().Scenes().GetSceneByName(name) != nullptr;
  }

  std::vector<std::string> log;  // outlives the runtime, whose shutdown still reports unloads
  engine::TestRuntime runtime;
};

TEST_F(SceneHelperTest, GoToShowsTheDestinationBeforeTheSourceGoesAndReturnsAtOnce) {
  SceneHelper::GoTo("Game", "Home");
  // Nothing may have happened yet: the call just starts the change.
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(IsLoaded("Game"));
  ASSERT_TRUE(runtime.RunUntil([this] { return !IsLoaded("Home"); }, 2000));
  EXPECT_EQ(log, (std::vector<std::string>{"loaded Game (Home still loaded)", "unloaded Home"}));
  EXPECT_TRUE(IsLoaded("Game"));
  EXPECT_FALSE(SceneHelper::IsLoading());
}

TEST_F(SceneHelperTest, AnUnknownDestinationIsRefusedAndTheSourceStays) {
  engine::LogCapture capture;
  SceneHelper::GoTo("Nowhere", "Home");
  runtime.Step(500);
  EXPECT_TRUE(IsLoaded("Home"));
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Nowhere"));
  EXPECT_FALSE(SceneHelper::IsLoading());
}

TEST_F(SceneHelperTest, ANoticeForAnotherSceneIsIgnoredWhileWaiting) {
  auto load = SceneHelper::LoadSceneAndShow("Game", engine::LoadSceneMode::Additive);
  // This load runs alongside the awaited one without going through the helper, so its notice
  // reaches the same listeners. The result must still be Game.
  runtime.GetEngine().Scenes().LoadSceneAsync("Other", engine::LoadSceneMode::Additive);
  ASSERT_TRUE(runtime.RunUntil([&] { return load.IsDone(); }, 2000));
  ASSERT_NE(load.Result(), nullptr);
  EXPECT_EQ(load.Result()->GetName(), "Game");
}

TEST_F(SceneHelperTest, ASecondLoadWhileOneRunsIsRefused) {
  engine::LogCapture capture;
  auto first = SceneHelper::LoadSceneAndShow("Game", engine::LoadSceneMode::Additive);
  auto second = SceneHelper::LoadSceneAndShow("Other", engine::LoadSceneMode::Additive);
  // The refusal comes at once, as a finished task with a null result, and the first load carries
  // on undisturbed.
  ASSERT_TRUE(second.IsDone());
  EXPECT_EQ(second.Result(), nullptr);
  ASSERT_TRUE(runtime.RunUntil([&] { return first.IsDone(); }, 2000));
  EXPECT_NE(first.Result(), nullptr);
}

TEST_F(SceneHelperTest, LoadSceneExclusiveKeepsOnlyInit) {
  SceneHelper::LoadSceneExclusive("Game");
  ASSERT_TRUE(runtime.RunUntil([this] { return IsLoaded("Game"); }, 2000));
  std::vector<std::string> names;
  for (auto* scene : runtime.GetEngine().Scenes().LoadedScenes())
    names.push_back(scene->GetName());
  // Read as soon as Game counts as loaded, so Home must already be gone by then.
  EXPECT_EQ(names, (std::vector<std::string>{"Init", "Game"}));
}

}  // namespace
