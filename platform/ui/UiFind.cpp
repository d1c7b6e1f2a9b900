/*
 * Looks an object up by path in two steps: the engine's own search first, then a depth-first walk
 * from the roots of the loaded scenes that stops at the first path ending with the given one.
 */
#include "platform/ui/UiFind.h"

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"

namespace ui {

namespace {

engine::GameObject* FindBySuffix(engine::GameObject& node, std::string_view suffix) {
  // An inactive node ends the search of its whole branch.
  if (!node.IsAlive() || !node.ActiveInHierarchy())
    return nullptr;
  const std::string path = node.GetPath();
  // The match must start at a name boundary: "Popup/Ok" finds "Canvas/Popup/Ok" but not
  // "Canvas/AlertPopup/Ok".
  if (path == suffix || (path.size() > suffix.size() &&
                         path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0 &&
                         path[path.size() - suffix.size() - 1] == '/')) {
    return &node;
  }
  for (size_t i = 0; i < node.ChildCount(); ++i) {
    if (engine::GameObject* found = FindBySuffix(node.GetChild(i), suffix))
      return found;
  }
  return nullptr;
}

}  // namespace

engine::GameObject* Find(std::string_view path) {
  if (engine::GameObject* direct = engine::GameObject::Find(path))
    return direct;
  engine::Engine* engine = engine::Engine::TryCurrent();
  if (engine == nullptr || path.empty())
    return nullptr;
  for (engine::Scene* scene : engine->Scenes().LoadedScenes()) {
    for (engine::GameObject* root : scene->GetRootGameObjects()) {
      if (engine::GameObject* found = FindBySuffix(*root, path))
        return found;
    }
  }
  return nullptr;
}

}  // namespace ui
