/*
 * Starts scene loads and unloads by name and returns without waiting for them. The additive load
 * runs as a detached coroutine that keeps a loading screen up until the new scene is there, while
 * the exclusive one is handed on to SceneHelper.
 */
#include "src/framework/SceneLoader.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Task.h"
#include "platform/engine/WaitAwaiter.h"
#include "src/framework/SceneHelper.h"

namespace game {

namespace {

// Takes the name by value because the coroutine can outlive the caller's string.
engine::Task<void> LoadAdditivelyTask(std::string sceneName) {
  co_await SceneHelper::ShowLoadingScreen(sceneName);
  auto operation =
      engine::Engine::Current().Scenes().LoadSceneAsync(sceneName, engine::LoadSceneMode::Additive);
  // Without an operation there is nothing to wait for, but the loading screen must still come
  // down.
  if (operation) {
    auto done = [operation] { return operation->IsDone(); };
    co_await engine::WaitUntil(done);
  }
  SceneHelper::HideLoadingScreen(sceneName);
}

}  // namespace

void SceneLoader::LoadScene(const std::string& sceneName) {
  engine::Engine::Current().Scenes().LoadSceneAsync(sceneName, engine::LoadSceneMode::Single);
}

void SceneLoader::LoadSceneAdditively(const std::string& sceneName) {
  LoadAdditivelyTask(sceneName).Forget();
}

void SceneLoader::LoadSceneExclusive(const std::string& sceneName) {
  SceneHelper::LoadSceneExclusive(sceneName);
}

void SceneLoader::UnloadScene(const std::string& sceneName) {
  engine::Engine::Current().Scenes().UnloadSceneAsync(sceneName);
}

}  // namespace game
