/*
 * Creates the root under a parent or scene, then runs the prefab's builder on it between
 * BeginBuild and EndBuild, so components wake only once the tree is complete.
 */
#include "platform/engine/Prefab.h"

#include <exception>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"

namespace engine {

namespace {

GameObject& BuildInto(const Prefab& prefab, GameObject& root) {
  Engine& engine = Engine::Current();
  engine.BeginBuild();
  try {
    prefab.Build(root);
  } catch (const std::exception& error) {
    // The build must still be closed after a throw, so the caller gets the root with whatever was
    // built before it.
    Log::Error("building prefab \"" + prefab.GetName() + "\" threw: " + error.what());
  }
  engine.EndBuild({&root});
  return root;
}

}  // namespace

void Prefab::Build(GameObject& root) const {
  if (m_build)
    m_build(root);
}

GameObject& Instantiate(const Prefab& prefab, GameObject& parent) {
  return BuildInto(prefab, parent.CreateChild(prefab.GetName()));
}

GameObject& Instantiate(const Prefab& prefab, Scene& scene) {
  return BuildInto(prefab, scene.CreateGameObject(prefab.GetName()));
}

}  // namespace engine
