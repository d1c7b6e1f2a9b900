/*
 * Checks how scenes are loaded, activated and unloaded over frames, and in which order their
 * objects and the manager's events report it. The fixture registers three scene builders, each
 * making one root with a Recorder, and adds listeners that write to the same journal. A test
 * requests loads or unloads, steps the runtime by hand and compares the journal, the loaded scene
 * names or the operation's progress.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/AsyncOperation.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/LogCapture.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TestRuntime.h"
#include "tests/platform/engine/Recorder.h"

namespace {

using engine::LoadSceneMode;
using Journal = std::vector<std::string>;

class SceneManagerTest : public ::testing::Test {
 protected:
  SceneManagerTest() : scenes(runtime.GetEngine().Scenes()) {
    for (const char* name : {"Init", "Home", "Game"}) {
      // The builder runs later, when the scene is loaded. Capturing name by value is enough, since
      // it points to a string literal that outlives the loop.
      scenes.Register(name, [this, name](engine::Scene& scene) {
        scene.CreateGameObject(std::string(name) + "Root")
            .AddComponent<enginetest::Recorder>(journal, name);
      });
    }
    scenes.sceneLoaded.Add([this](engine::Scene& scene, LoadSceneMode) {
      journal.push_back("loaded " + scene.GetName());
    });
    scenes.sceneUnloaded.Add(
        [this](engine::Scene& scene) { journal.push_back("unloaded " + scene.GetName()); });
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (engine::Scene* scene : scenes.LoadedScenes())
      names.push_back(scene->GetName());
    return names;
  }

  Journal journal;  // outlives the runtime, whose shutdown still reports OnDestroy
  engine::TestRuntime runtime;
  // Refers into the runtime's engine, so it has to stay declared after runtime: members are
  // initialized in declaration order.
  engine::SceneManager& scenes;
};

TEST_F(SceneManagerTest, AdditiveLoadTakesTwoFramesThenWakesAndAnnounces) {
  scenes.LoadFirstScene("Init");
  auto load = scenes.LoadSceneAsync("Home");
  EXPECT_FLOAT_EQ(load->Progress(), 0.0f);
  runtime.StepFrames(1);
  // One of the two loading frames has passed, which gives half of the 0.9 that progress can reach
  // before activation.
  EXPECT_FLOAT_EQ(load->Progress(), 0.45f);
  EXPECT_FALSE(load->IsDone());
  runtime.StepFrames(1);
  EXPECT_TRUE(load->IsDone());
  EXPECT_EQ(Names(), (std::vector<std::string>{"Init", "Home"}));
  // The loaded event falls between OnEnable and Start, so its listeners see objects that are awake
  // but not started. There is no "loaded Init" entry, as LoadFirstScene does not raise the event.
  const Journal expected = {"Init.Awake",    "Init.OnEnable", "Init.Start", "Home.Awake",
                            "Home.OnEnable", "loaded Home",   "Home.Start"};
  EXPECT_EQ(journal, expected);
}

TEST_F(SceneManagerTest, HeldActivationStopsAtNinetyPercentUntilAllowed) {
  scenes.LoadFirstScene("Init");
  auto load = scenes.LoadSceneAsync("Game");
  // Has to be set before the second frame, in which the scene would otherwise activate. The five
  // frames below are more than loading needs, so only this flag holds it back.
  load->SetAllowSceneActivation(false);
  runtime.StepFrames(5);
  EXPECT_FLOAT_EQ(load->Progress(), 0.9f);
  EXPECT_EQ(scenes.GetSceneByName("Game"), nullptr);
  load->SetAllowSceneActivation(true);
  runtime.StepFrames(1);
  EXPECT_TRUE(load->IsDone());
  EXPECT_NE(scenes.GetSceneByName("Game"), nullptr);
}

TEST_F(SceneManagerTest, GoToOrderLoadsDestinationBeforeUnloadingSourceOverPersistentInit) {
  scenes.LoadFirstScene("Init");
  scenes.LoadSceneAsync("Home");
  runtime.StepFrames(3);
  journal.clear();
  engine::LogCapture log;
  // Both requests are made in the same frame, the load first. The journal must show Game started
  // before Home is disabled, so that there is no moment with Init alone.
  auto load = scenes.LoadSceneAsync("Game");
  auto unload = scenes.UnloadSceneAsync("Home");
  runtime.RunUntil([&] { return unload->IsDone(); }, 1000);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "scene \"Game\" loaded"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "scene \"Home\" unloaded"));
  const Journal expected = {"Game.Awake",     "Game.OnEnable",  "loaded Game",  "Game.Start",
                            "Home.OnDisable", "Home.OnDestroy", "unloaded Home"};
  EXPECT_EQ(journal, expected);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Init", "Game"}));
}

TEST_F(SceneManagerTest, SingleModeReplacesEveryScenButThePersistentOne) {
  scenes.LoadFirstScene("Init");
  scenes.LoadSceneAsync("Home");
  runtime.StepFrames(3);
  // Home goes although no unload was requested for it, while Init stays because it came in through
  // LoadFirstScene.
  auto load = scenes.LoadSceneAsync("Game", LoadSceneMode::Single);
  runtime.RunUntil([&] { return load->IsDone(); }, 1000);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Init", "Game"}));
}

TEST_F(SceneManagerTest, RootDestroyedInTheFrameOfItsSceneUnloadIsStillTornDownInOrder) {
  struct Case {
    const char* name;
    bool singleLoad;  // unloaded by a single-mode load instead of an unload request
  };
  const Case cases[] = {{"unload request", false}, {"single-mode load", true}};
  for (const Case& c : cases) {
    // Each case gets its own log and runtime, so nothing carries over. The log is declared first
    // because the recorders still write to it while the runtime shuts down.
    Journal log;
    engine::TestRuntime local;
    engine::SceneManager& manager = local.GetEngine().Scenes();
    for (const char* name : {"Init", "Home", "Game"}) {
      manager.Register(name, [&log, name](engine::Scene& scene) {
        scene.CreateGameObject(std::string(name) + "Root")
            .AddComponent<enginetest::Recorder>(log, name);
      });
    }
    manager.sceneUnloaded.Add(
        [&log](engine::Scene& scene) { log.push_back("unloaded " + scene.GetName()); });
    manager.LoadFirstScene("Init");
    manager.LoadSceneAsync("Home");
    local.StepFrames(3);
    log.clear();

    if (c.singleLoad) {
      manager.LoadSceneAsync("Game", LoadSceneMode::Single);
      local.StepFrames(1);  // half loaded; it activates, unloading Home, in the next frame
    } else {
      manager.UnloadSceneAsync("Home");
    }
    // The root is doomed by work pumped earlier in the same frame as the unload.
    engine::Ref<engine::GameObject> homeRoot(engine::GameObject::Find("HomeRoot"));
    local.GetEngine().MainThread().Post([homeRoot] { engine::Destroy(homeRoot.Get()); });
    local.StepFrames(2);
    // Only the single-mode case loads Game. Dropping its entries lets both cases share one
    // expected journal, in which a second teardown of the root would show as repeated hooks.
    std::erase_if(log, [](const std::string& entry) { return entry.rfind("Game.", 0) == 0; });
    EXPECT_EQ(log, (Journal{"Home.OnDisable", "Home.OnDestroy", "unloaded Home"})) << c.name;
    // There is one Recorder per loaded scene: Init and Game make 2 after the single-mode load, and
    // Init alone makes 1 after the unload request.
    EXPECT_EQ(local.GetEngine().LiveComponentCount(), c.singleLoad ? 2u : 1u) << c.name;
  }
}

TEST_F(SceneManagerTest, UnknownSceneFailsAtOnceWithALoggedError) {
  engine::LogCapture log;
  auto load = scenes.LoadSceneAsync("Nowhere");
  // No frame has been stepped: a failed operation also counts as done, so code that waits for
  // IsDone does not hang on a bad name.
  EXPECT_TRUE(load->IsDone());
  EXPECT_TRUE(load->Failed());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Nowhere"));
  // Home is registered but was never loaded, so there is nothing to unload.
  auto unload = scenes.UnloadSceneAsync("Home");
  runtime.StepFrames(1);
  EXPECT_TRUE(unload->Failed());
}

}  // namespace
