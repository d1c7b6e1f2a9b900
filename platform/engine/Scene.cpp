/*
 * Owns the root objects of a scene and lists the live ones. Roots sit behind unique_ptr, so
 * references to them survive growth of the list.
 */
#include "platform/engine/Scene.h"

#include "platform/engine/GameObject.h"

namespace engine {

Scene::Scene(std::string name, int handle) : m_name(std::move(name)), m_handle(handle) {}

Scene::~Scene() = default;

GameObject& Scene::CreateGameObject(std::string name) {
  m_roots.push_back(std::make_unique<GameObject>(std::move(name), this));
  return *m_roots.back();
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> roots;
  for (const auto& root : m_roots) {
    if (root->IsAlive())
      roots.push_back(root.get());
  }
  return roots;
}

}  // namespace engine
