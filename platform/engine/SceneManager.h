#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/AsyncOperation.h"
#include "platform/engine/Event.h"
#include "platform/engine/Scene.h"

namespace engine {

class Engine;

// Scenes registered by name with a builder; loaded and unloaded over frames, one
// operation at a time in request order. A load takes two frames to be ready
// (progress 0.45, then 0.9) and activates once activation is allowed.
class SceneManager {
 public:
  using Builder = std::function<void(Scene&)>;

  explicit SceneManager(Engine& engine);
  ~SceneManager();

  void Register(const std::string& name, Builder builder);
  bool IsRegistered(const std::string& name) const;

  // Loads and activates a registered scene at once, as the persistent first scene.
  Scene* LoadFirstScene(const std::string& name);
  // An empty loaded scene, made at once (tests, scratch scenes).
  Scene& CreateScene(const std::string& name);

  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                 LoadSceneMode mode = LoadSceneMode::Additive);
  std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);

  size_t SceneCount() const { return m_scenes.size(); }
  Scene& GetSceneAt(size_t index) const { return *m_scenes.at(index); }
  Scene* GetSceneByName(const std::string& name) const;
  std::vector<Scene*> LoadedScenes() const;
  Scene* GetActiveScene() const { return m_active; }
  void SetActiveScene(Scene& scene) { m_active = &scene; }

  // Raised after a scene's objects woke, with the mode it was loaded in.
  Event<Scene&, LoadSceneMode> sceneLoaded;
  // Raised after a scene's objects were destroyed, before it leaves the list.
  Event<Scene&> sceneUnloaded;

  // Advances the operation at the head of the queue; the frame loop calls it once a frame.
  void Update();
  // Destroys every scene (engine shutdown).
  void UnloadAll();

 private:
  Scene* Activate(const std::string& name, LoadSceneMode mode, bool persistent);
  void Unload(Scene& scene);
  void Advance(AsyncOperation& operation);

  Engine& m_engine;
  std::map<std::string, Builder> m_builders;
  std::vector<std::unique_ptr<Scene>> m_scenes;
  std::deque<std::shared_ptr<AsyncOperation>> m_queue;
  Scene* m_active = nullptr;
  int m_nextHandle = 1;
};

}  // namespace engine
