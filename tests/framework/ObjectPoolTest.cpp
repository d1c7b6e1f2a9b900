/*
 * Checks ObjectPool, which hands out a template object first and then makes copies from a prefab
 * under the same parent. Objects taken with GetFromPool become active and count as in use.
 * ReturnToPool switches them off and queues them for reuse. The pool object stays inactive until
 * its fields are set, because waking is when it takes in the template.
 */
#include "src/framework/ObjectPool.h"

#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TestRuntime.h"

namespace {

class Token : public engine::Component {};

class TokenPool : public game::ObjectPool<Token> {};

class ObjectPoolTest : public testing::Test {
 protected:
  ObjectPoolTest() {
    engine::Scene& scene = runtime.GetEngine().Scenes().CreateScene("Game");
    engine::GameObject& parent = scene.CreateGameObject("Layer");
    // The template already sits under the parent, so it counts among the children checked later.
    engine::GameObject& first = parent.CreateChild("Token");
    templateToken = &first.AddComponent<Token>();
    // Wired before the pool wakes, as a scene sets it.
    engine::GameObject& poolObject = scene.CreateGameObject("Pool");
    poolObject.SetActive(false);
    pool = &poolObject.AddComponent<TokenPool>();
    pool->m_template = templateToken;
    pool->m_templateParent = &parent;
    // The builder adds a Token to each copy, since that component is what the pool hands out.
    pool->m_templateCopy =
        engine::Prefab("Token", [](engine::GameObject& root) { root.AddComponent<Token>(); });
    poolObject.SetActive(true);
    layer = &parent;
  }

  engine::TestRuntime runtime;
  Token* templateToken = nullptr;
  TokenPool* pool = nullptr;
  engine::GameObject* layer = nullptr;
};

TEST_F(ObjectPoolTest, TheTemplateIsTheFirstObjectThenCopiesUnderTheParent) {
  EXPECT_FALSE(templateToken->GetGameObject().ActiveSelf()) << "a free object is inactive";
  Token* first = pool->GetFromPool();
  EXPECT_EQ(first, templateToken);
  EXPECT_TRUE(first->GetGameObject().ActiveSelf());
  Token* second = pool->GetFromPool();
  Token* third = pool->GetFromPool();
  ASSERT_NE(second, nullptr);
  ASSERT_NE(third, nullptr);
  EXPECT_NE(second, third);
  EXPECT_EQ(second->GetGameObject().GetParent(), layer);
  // Three requests give the template and two copies, so the parent has three children and not
  // four.
  EXPECT_EQ(layer->ChildCount(), 3u);
  EXPECT_EQ(pool->InUseCount(), 3u);
}

TEST_F(ObjectPoolTest, ReturnedObjectsAreReusedFirstInFirstOutAndStrangersIgnored) {
  Token* a = pool->GetFromPool();
  Token* b = pool->GetFromPool();
  // b goes back before a, so b must come out first. A stack would hand out a first.
  pool->ReturnToPool(b);
  pool->ReturnToPool(a);
  pool->ReturnToPool(a);  // twice: nothing more
  Token& stranger = layer->CreateChild("Stranger").AddComponent<Token>();
  pool->ReturnToPool(&stranger);
  pool->ReturnToPool(nullptr);
  EXPECT_EQ(pool->FreeCount(), 2u);
  EXPECT_EQ(pool->InUseCount(), 0u);
  EXPECT_FALSE(a->GetGameObject().ActiveSelf());
  EXPECT_TRUE(stranger.GetGameObject().ActiveSelf()) << "an object from elsewhere is untouched";
  EXPECT_EQ(pool->GetFromPool(), b);
  EXPECT_EQ(pool->GetFromPool(), a);
  // The three children are the template, one copy and the stranger, so the last two requests
  // created nothing.
  EXPECT_EQ(layer->ChildCount(), 3u) << "no copy while free objects remain";
}

TEST_F(ObjectPoolTest, ADestroyedFreeObjectIsSkippedNotHandedOut) {
  Token* a = pool->GetFromPool();
  pool->ReturnToPool(a);
  // The object dies while waiting in the free queue. The pool must notice this when taking it out
  // and provide a living one instead.
  engine::Destroy(a->GetGameObject());
  Token* next = pool->GetFromPool();
  ASSERT_NE(next, nullptr);
  EXPECT_NE(next, a);
  EXPECT_TRUE(next->IsAlive());
}

}  // namespace
