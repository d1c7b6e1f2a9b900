#pragma once

#include <string>

namespace game {

// Four scene operations that controls placed in a scene can be bound to; each returns at
// once and runs over later frames.
class SceneLoader {
 public:
  void LoadScene(const std::string& sceneName);
  void LoadSceneAdditively(const std::string& sceneName);
  void LoadSceneExclusive(const std::string& sceneName);
  void UnloadScene(const std::string& sceneName);
};

}  // namespace game
