/*
 * Checks resources that are registered in code under a path, with a factory, a text or a prefab,
 * and then loaded directly or through a request. A request is started, frames are stepped on the
 * TestRuntime, and its status and result are read afterwards. The tests also pin down what happens
 * when the resources or the owner of a callback die first. The sprite test at the end needs no
 * runtime: it paints from a JSON descriptor and reads pixels back.
 */
#include "platform/assets/BuiltinResources.h"

#include <gtest/gtest.h>

#include "platform/assets/PrefabAsset.h"
#include "platform/assets/SpriteAsset.h"
#include "platform/assets/TextAsset.h"
#include "platform/engine/TestRuntime.h"
#include "tests/platform/engine/DoomedOwners.h"

namespace {

TEST(BuiltinResources, LoadsInALaterFrameAndUnloadsOnRequest) {
  engine::TestRuntime runtime;
  assets::BuiltinResources resources;
  int made = 0;
  resources.Register("Texts/hello", [&made] {
    ++made;
    return std::make_shared<assets::TextAsset>("hello", "hi");
  });
  resources.RegisterPrefab("UI/Page", engine::Prefab("Page", [](engine::GameObject&) {}));

  auto request = resources.LoadAsync("Texts/hello");
  EXPECT_FALSE(request->IsDone());
  runtime.StepFrames(1);
  ASSERT_EQ(request->Status(), assets::AsyncStatus::Succeeded);
  EXPECT_EQ(std::dynamic_pointer_cast<assets::TextAsset>(request->Result())->Text(), "hi");
  // Load returns the very object the request produced, so the factory has run once for both. After
  // the unload the next Load has to run it again, which takes made from 1 to 2.
  EXPECT_EQ(resources.Load("Texts/hello"), request->Result());
  EXPECT_EQ(made, 1);
  resources.UnloadAsset("Texts/hello");
  EXPECT_FALSE(resources.IsLoaded("Texts/hello"));
  resources.Load("Texts/hello");
  EXPECT_EQ(made, 2);

  auto page = resources.LoadAsync("UI/Page");
  // An unregistered path still gives a request to wait on; the failure shows in its status after
  // the step, with a null result.
  auto missing = resources.LoadAsync("UI/Nothing");
  runtime.StepFrames(1);
  EXPECT_TRUE(std::dynamic_pointer_cast<assets::PrefabAsset>(page->Result()));
  EXPECT_EQ(missing->Status(), assets::AsyncStatus::Failed);
  EXPECT_FALSE(missing->Result());
}

TEST(BuiltinResources, RequestOutlivingItsResourcesNeverCompletes) {
  engine::TestRuntime runtime;
  std::shared_ptr<assets::BuiltinResources::Request> request;
  {
    // The inner scope destroys the resources while the request is pending, and the shared pointer
    // outside keeps the request alive for the check.
    assets::BuiltinResources resources;
    resources.RegisterText("a", "b");
    request = resources.LoadAsync("a");
  }
  runtime.StepFrames(2);
  EXPECT_FALSE(request->IsDone());
}

TEST(BuiltinResources, CompletionsOfAnOwnerGoneBeforeTheLoadEndsRunNothing) {
  engine::TestRuntime runtime;
  assets::BuiltinResources resources;
  resources.Register("Texts/hello",
                     [] { return std::make_shared<assets::TextAsset>("hello", "hi"); });
  enginetest::DoomedOwners owners(runtime);
  int ran = 0;
  int kept = 0;
  std::vector<std::shared_ptr<assets::BuiltinResources::Request>> requests;
  for (const enginetest::OwnerKind kind : enginetest::kOwnerKinds) {
    const auto doomed = owners.Make(kind);
    requests.push_back(resources.LoadAsync("Texts/hello"));
    // The callback is tied to the owner given beside it. The counter handle is captured by value
    // because doomed ends with this iteration, before the load completes.
    requests.back()->OnCompleted({doomed.owner, [&ran, calls = doomed.calls](auto&) {
                                    ++ran;
                                    ++*calls;
                                  }});
  }
  // The control case: a callback without an owner must run, so ran staying at 0 cannot mean that
  // callbacks are simply not called.
  requests.push_back(resources.LoadAsync("Texts/hello"));
  requests.back()->OnCompleted([&kept](auto&) { ++kept; });
  owners.KillAll();  // dead at once; the loads complete within this same frame
  for (const auto& request : requests)
    EXPECT_TRUE(request->IsDone());
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(kept, 1);
}

TEST(SpriteAsset, PaintsItsShapeAndRefusesOversizedDescriptors) {
  std::string error;
  auto sprite = assets::SpriteAsset::FromDescriptor(
      "coin",
      R"({"width": 20, "height": 20, "shape": "circle", "color": "#FF0000",
          "outline": "#0000FF", "outlineWidth": 2, "label": "Coin"})",
      error);
  ASSERT_TRUE(sprite) << error;
  const auto& texture = *sprite->Sprite()->texture;
  // With centre (10, 10) and radius 10, this pixel is deep in the red fill. The corner (0, 0) lies
  // about 14 away, outside the circle, so it stays transparent. (10, 0) lies within the outer 2
  // pixels and takes the blue outline.
  EXPECT_EQ(texture.GetPixel(10, 10), render::Color(1, 0, 0, 1));
  EXPECT_EQ(texture.GetPixel(0, 0).a, 0.0f);
  EXPECT_EQ(texture.GetPixel(10, 0), render::Color(0, 0, 1, 1));
  EXPECT_EQ(sprite->Label(), "Coin");
  for (const char* bad : {R"({"width": 5000})", R"({"shape": "star"})", R"({"color": "red"})",
                          R"({"width": "wide"})", "[1]"}) {
    EXPECT_FALSE(assets::SpriteAsset::FromDescriptor("x", bad, error)) << bad;
  }
}

}  // namespace
