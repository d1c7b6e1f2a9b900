#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

// A loaded scene: a name and its root objects. Owned by the SceneManager.
class Scene {
 public:
  Scene(std::string name, int handle);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& GetName() const { return m_name; }
  int GetHandle() const { return m_handle; }
  bool IsLoaded() const { return m_loaded; }
  bool IsPersistent() const { return m_persistent; }

  // A new active root object; its components wake as they are added (or, while the
  // scene is being built, once the build is over).
  GameObject& CreateGameObject(std::string name);
  size_t RootCount() const { return m_roots.size(); }
  GameObject& GetRoot(size_t index) const { return *m_roots.at(index); }
  std::vector<GameObject*> GetRootGameObjects() const;

 private:
  friend class GameObject;
  friend class SceneManager;
  friend class Engine;

  std::string m_name;
  int m_handle;
  bool m_loaded = false;
  bool m_persistent = false;
  std::vector<std::unique_ptr<GameObject>> m_roots;
};

}  // namespace engine
