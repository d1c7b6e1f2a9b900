/*
 * Moves between scenes with coroutines that wait on engine operations. LoadSceneAndShow is the
 * core: it starts a load with activation held back, waits until it is ready, lets it activate,
 * then waits for the scene-loaded event to supply the scene. GoTo and LoadSceneExclusive start
 * tasks built on it and return without waiting. A shared static flag admits one such load at a
 * time; a second is refused, not queued.
 */
#include "src/framework/SceneHelper.h"

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/WaitAwaiter.h"

namespace game {

std::shared_ptr<engine::AsyncOperation> SceneHelper::PreloadOp;
bool SceneHelper::s_loading = false;

namespace {

// What the scene-loaded listener has seen.
struct LoadWatch {
  engine::Scene* scene = nullptr;
  bool seen = false;
  engine::Event<engine::Scene&, engine::LoadSceneMode>::Id listener = 0;
};

// Marks a load as running for as long as its frame lives, even if the engine drops it.
struct LoadingFlag {
  // Raised in the constructor and cleared in the destructor, so each way out of the coroutine
  // resets it.
  explicit LoadingFlag(bool& flag) : m_flag(flag) { m_flag = true; }
  ~LoadingFlag() { m_flag = false; }
  LoadingFlag(const LoadingFlag&) = delete;
  LoadingFlag& operator=(const LoadingFlag&) = delete;
  bool& m_flag;
};

engine::SceneManager& Scenes() {
  return engine::Engine::Current().Scenes();
}

}  // namespace

// The scene does not activate until the caller allows it on the returned operation, which may be
// null.
std::shared_ptr<engine::AsyncOperation> SceneHelper::PreloadScene(const std::string& sceneName,
                                                                  engine::LoadSceneMode mode) {
  auto operation = Scenes().LoadSceneAsync(sceneName, mode);
  if (operation)
    operation->SetAllowSceneActivation(false);
  return operation;
}

// The name is taken by value because the coroutine can outlive the caller's string.
engine::Task<engine::Scene*> SceneHelper::LoadSceneAndShow(std::string sceneName,
                                                           engine::LoadSceneMode mode) {
  if (!Scenes().IsRegistered(sceneName)) {
    engine::Log::Error("SceneHelper: no scene named \"" + sceneName + "\"");
    co_return nullptr;
  }
  if (s_loading) {
    engine::Log::Error("SceneHelper: \"" + sceneName + "\" asked for while another load runs");
    co_return nullptr;
  }
  // Raised before the first wait, so a call made while this one is suspended sees it.
  const LoadingFlag loading(s_loading);
  auto watch = std::make_shared<LoadWatch>();
  // The listener holds only a weak pointer, so it does not keep the watch alive once the coroutine
  // is gone.
  std::weak_ptr<LoadWatch> weakWatch = watch;
  watch->listener = Scenes().sceneLoaded.Add(
      [weakWatch, sceneName, mode](engine::Scene& scene, engine::LoadSceneMode loadedMode) {
        auto state = weakWatch.lock();
        // Other scenes may load meanwhile; only the first event with this name and mode counts.
        if (!state || state->seen || scene.GetName() != sceneName || loadedMode != mode)
          return;
        state->scene = &scene;
        state->seen = true;
        Scenes().sceneLoaded.Remove(state->listener);
      });

  PreloadOp = PreloadScene(sceneName, mode);
  // A local copy keeps both waits on this operation even if the static is reassigned.
  std::shared_ptr<engine::AsyncOperation> operation = PreloadOp;
  // While activation is held back, 0.9 counts as ready; waiting for completion alone could wait
  // forever.
  auto ready = [operation] { return operation->Progress() >= 0.9f || operation->IsDone(); };
  co_await engine::WaitUntil(ready);
  operation->SetAllowSceneActivation(true);
  // Waits for the event and not for IsDone, because the scene pointer comes from the listener. A
  // failed operation ends the wait too, and the result is then null.
  auto shown = [watch, operation] { return watch->seen || operation->Failed(); };
  co_await engine::WaitUntil(shown);
  // On success the listener has already removed itself.
  if (!watch->seen)
    Scenes().sceneLoaded.Remove(watch->listener);
  co_return watch->scene;
}

void SceneHelper::GoTo(std::string destination, std::string source) {
  GoToTask(std::move(destination), std::move(source)).Forget();
}

engine::Task<void> SceneHelper::GoToTask(std::string destination, std::string source) {
  // The destination is loaded beside the source, which is unloaded only afterwards, so a scene
  // stays up throughout.
  engine::Scene* scene = co_await LoadSceneAndShow(destination, engine::LoadSceneMode::Additive);
  if (scene == nullptr)
    co_return;  // the source stays when the destination never arrived
  co_await WaitFor(Scenes().UnloadSceneAsync(source));
}

engine::Task<void> SceneHelper::ShowLoadingScreen(std::string sceneName) {
  if (sceneName == "Game") {
    co_await WaitFor(Scenes().LoadSceneAsync(kGameLoadingScene, engine::LoadSceneMode::Additive));
    co_return;
  }
  // Other scenes have no loading screen; the task still gives up one frame.
  co_await engine::NextFrame();
}

void SceneHelper::HideLoadingScreen(const std::string& sceneName) {
  if (sceneName == "Game")
    Scenes().UnloadSceneAsync(kGameLoadingScene);
}

void SceneHelper::LoadSceneExclusive(std::string sceneName) {
  LoadSceneExclusiveTask(std::move(sceneName)).Forget();
}

engine::Task<void> SceneHelper::LoadSceneExclusiveTask(std::string sceneName) {
  // Names are copied first, because unloading changes the set of loaded scenes while the coroutine
  // is suspended.
  std::vector<std::string> names;
  for (engine::Scene* scene : Scenes().LoadedScenes())
    names.push_back(scene->GetName());
  // Unloads one at a time, last listed first: with "Init", "A", "B" loaded, "B" goes, then "A",
  // and "Init" stays.
  for (auto name = names.rbegin(); name != names.rend(); ++name) {
    if (*name != "Init")
      co_await WaitFor(Scenes().UnloadSceneAsync(*name));
  }
  co_await LoadSceneAndShow(sceneName, engine::LoadSceneMode::Additive);
}

engine::Task<void> SceneHelper::WaitFor(std::shared_ptr<engine::AsyncOperation> operation) {
  // A null operation counts as finished, so callers can pass on a load or unload that did not
  // start.
  if (!operation)
    co_return;
  auto done = [operation] { return operation->IsDone(); };
  co_await engine::WaitUntil(done);
}

}  // namespace game
