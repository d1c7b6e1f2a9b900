#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TestRuntime.h"
#include "platform/settings/Settings.h"
#include "src/startup/DevEnvUI.h"
#include "src/startup/FirebaseManager.h"

namespace {

using game::DevEnvUI;
using game::FirebaseManager;

class FirebaseManagerTest : public ::testing::Test {
 protected:
  ~FirebaseManagerTest() override { settings::Settings::SetCurrent(settings::Settings()); }

  engine::TestRuntime runtime;
  engine::Scene& scene = runtime.GetEngine().Scenes().CreateScene("Init");
};

TEST_F(FirebaseManagerTest, ReadsTheDeveloperFlagFromTheSettings) {
  for (const bool on : {true, false}) {
    settings::Settings values;
    values.SetBool("developer.isDevelopEnv", on);
    settings::Settings::SetCurrent(values);
    auto& object = scene.CreateGameObject("FirebaseManager");
    auto& manager = object.AddComponent<FirebaseManager>();
    EXPECT_EQ(manager.IsDevelopEnv(), on);
    engine::Destroy(object);
    runtime.StepFrames(1);
  }
  settings::Settings::SetCurrent(settings::Settings());
  auto& unset = scene.CreateGameObject("FirebaseManager").AddComponent<FirebaseManager>();
  EXPECT_FALSE(unset.IsDevelopEnv()) << "an absent setting is a release build";
}

TEST_F(FirebaseManagerTest, TheFirstInstanceWinsAndIsClearedWhenDestroyed) {
  auto& firstObject = scene.CreateGameObject("FirebaseManager");
  auto& first = firstObject.AddComponent<FirebaseManager>();
  auto& secondObject = scene.CreateGameObject("FirebaseManager (copy)");
  secondObject.AddComponent<FirebaseManager>();

  EXPECT_FALSE(secondObject.IsAlive());
  EXPECT_EQ(FirebaseManager::Instance(), &first);
  runtime.StepFrames(1);
  EXPECT_EQ(FirebaseManager::Instance(), &first) << "the copy's destruction leaves it alone";

  engine::Destroy(firstObject);
  EXPECT_EQ(FirebaseManager::Instance(), nullptr);
  runtime.StepFrames(1);
  EXPECT_EQ(FirebaseManager::Instance(), nullptr);
}

TEST_F(FirebaseManagerTest, TheLatestChooserPanelIsTheInstance) {
  auto& first = scene.CreateGameObject("DevEnvUI").AddComponent<DevEnvUI>();
  auto& second = scene.CreateGameObject("DevEnvUI").AddComponent<DevEnvUI>();
  EXPECT_EQ(DevEnvUI::Instance(), &second);
  engine::Destroy(first.GetGameObject());
  runtime.StepFrames(1);
  EXPECT_EQ(DevEnvUI::Instance(), &second) << "only the named panel clears it";
  EXPECT_FALSE(second.IsOpen());
  second.OpenUI();
  EXPECT_TRUE(second.IsOpen());
}

}  // namespace
