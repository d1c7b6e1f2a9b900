#pragma once

#include <memory>
#include <string>

#include "platform/engine/AsyncOperation.h"
#include "platform/engine/Task.h"

namespace engine {
class Scene;
}

namespace game {

// Scene switching: GoTo loads the destination additively, lets it become active, and only
// then unloads the source. Loads never overlap; an unknown scene name is refused at once.
class SceneHelper {
 public:
  static constexpr const char* kGameLoadingScene = "game-loading";

  // The load started by the most recent LoadSceneAndShow.
  static std::shared_ptr<engine::AsyncOperation> PreloadOp;

  // The loaded scene, or nullptr when the load was refused or failed.
  static engine::Task<engine::Scene*> LoadSceneAndShow(std::string sceneName,
                                                       engine::LoadSceneMode mode);
  // Fire and forget: returns at once.
  static void GoTo(std::string destination, std::string source);
  static engine::Task<void> ShowLoadingScreen(std::string sceneName);
  static void HideLoadingScreen(const std::string& sceneName);
  // Fire and forget: unloads every scene but "Init", last first, then loads the scene.
  static void LoadSceneExclusive(std::string sceneName);

  static bool IsLoading() { return s_loading; }

 private:
  static std::shared_ptr<engine::AsyncOperation> PreloadScene(const std::string& sceneName,
                                                              engine::LoadSceneMode mode);
  static engine::Task<void> GoToTask(std::string destination, std::string source);
  static engine::Task<void> LoadSceneExclusiveTask(std::string sceneName);
  static engine::Task<void> WaitFor(std::shared_ptr<engine::AsyncOperation> operation);

  static bool s_loading;
};

}  // namespace game
