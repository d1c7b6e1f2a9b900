/*
 * Checks the static component registry of GameFramework, which holds one entry per exact type and
 * is filled when a component wakes on an active object. Tests create components through NewObject,
 * call RegisterComponent directly for the odd cases, and compare lookups with the entry count. The
 * registry outlives a single test, so the fixture resets it before and after.
 */
#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TestRuntime.h"
#include "src/framework/BaseComponent.h"
#include "src/framework/GameFramework.h"

namespace {

using game::GameFramework;

class Speaker : public game::BaseComponent {};
// Derives from Speaker only to show that lookup does not follow inheritance.
class LoudSpeaker : public Speaker {};
class Panel : public game::BaseComponent {};

class GameFrameworkTest : public ::testing::Test {
 protected:
  GameFrameworkTest() { GameFramework::ResetForTests(); }
  ~GameFrameworkTest() override { GameFramework::ResetForTests(); }

  engine::GameObject& NewObject(bool active = true) {
    auto& object = scene.CreateGameObject("object");
    object.SetActive(active);
    return object;
  }

  engine::TestRuntime runtime;
  // Must stay below runtime, because its initialiser uses the engine that runtime owns.
  engine::Scene& scene = runtime.GetEngine().Scenes().CreateScene("Init");
};

TEST_F(GameFrameworkTest, AbsentAndDestroyedComponentsAreIgnored) {
  GameFramework::RegisterComponent(nullptr);
  // An inactive object has not woken, so its component is not yet registered.
  auto& dormant = NewObject(false).AddComponent<Speaker>();
  engine::Destroy(dormant);
  // The component is destroyed but not yet reaped, so its address can still be passed. Registering
  // it must add nothing, just like the null above.
  GameFramework::RegisterComponent(&dormant);

  EXPECT_EQ(GameFramework::EntryCount(), 0u);
  EXPECT_EQ(GameFramework::GetComponent<Speaker>(), nullptr);
}

TEST_F(GameFrameworkTest, TheFirstComponentOfAnExactTypeWins) {
  auto& first = NewObject().AddComponent<Speaker>();
  auto& second = NewObject().AddComponent<Speaker>();
  // Adding the component has already tried to register it, and this explicit second attempt must
  // not replace the first entry either.
  GameFramework::RegisterComponent(&second);

  EXPECT_EQ(GameFramework::GetComponent<Speaker>(), &first);
  EXPECT_EQ(GameFramework::EntryCount(), 1u);
}

TEST_F(GameFrameworkTest, LookupMatchesTheExactTypeOnly) {
  auto& loud = NewObject().AddComponent<LoudSpeaker>();

  EXPECT_EQ(GameFramework::GetComponent<Speaker>(), nullptr) << "a derived class is not its base";
  EXPECT_EQ(GameFramework::GetComponent<LoudSpeaker>(), &loud);
  EXPECT_EQ(GameFramework::GetComponent<Panel>(), nullptr) << "never registered";

  auto& plain = NewObject().AddComponent<Speaker>();
  EXPECT_EQ(GameFramework::GetComponent<Speaker>(), &plain) << "the base registers on its own";
}

TEST_F(GameFrameworkTest, ADestroyedEntryReadsAbsentAndStillKeepsItsTypeTaken) {
  auto& first = NewObject().AddComponent<Speaker>();
  engine::Destroy(first.GetGameObject());
  runtime.StepFrames(1);  // reaped: the entry must not dangle
  EXPECT_EQ(GameFramework::GetComponent<Speaker>(), nullptr);

  // The dead entry still occupies the Speaker slot, so this new one is turned away: lookup stays
  // null and the count stays 1.
  NewObject().AddComponent<Speaker>();
  EXPECT_EQ(GameFramework::GetComponent<Speaker>(), nullptr);
  EXPECT_EQ(GameFramework::EntryCount(), 1u);
}

}  // namespace
