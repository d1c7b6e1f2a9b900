#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Owner.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TestRuntime.h"

namespace enginetest {

// The kinds of owner a registration can be given.
enum class OwnerKind { GameObject, Component, Lifetime };
inline constexpr OwnerKind kOwnerKinds[] = {OwnerKind::GameObject, OwnerKind::Component,
                                            OwnerKind::Lifetime};
inline const char* NameOf(OwnerKind kind) {
  switch (kind) {
    case OwnerKind::GameObject:
      return "game object";
    case OwnerKind::Component:
      return "component";
    case OwnerKind::Lifetime:
      return "lifetime of a plain object";
  }
  return "?";
}

// Owners made to die before their callbacks' moment. Each keeps its call counter in its own
// memory, so a callback that runs after its owner was freed writes into freed memory, which
// the sanitizer build reports even where the test's own expectations would not look.
class DoomedOwners {
 public:
  struct Doomed {
    engine::Owner owner;
    int* calls;  // inside the owner
  };

  explicit DoomedOwners(engine::TestRuntime& runtime)
      : m_runtime(runtime), m_scene(runtime.GetEngine().Scenes().CreateScene("DoomedOwners")) {}

  Doomed Make(OwnerKind kind) {
    switch (kind) {
      case OwnerKind::GameObject: {
        engine::GameObject& page = m_scene.CreateGameObject("Page");
        auto& stub = page.AddComponent<PageStub>();
        m_objects.push_back(&page);
        return {page, &stub.calls};
      }
      case OwnerKind::Component: {
        auto& stub = m_scene.CreateGameObject("Host").AddComponent<PageStub>();
        m_objects.push_back(&stub);
        return {stub, &stub.calls};
      }
      case OwnerKind::Lifetime:
        break;
    }
    m_models.push_back(std::make_unique<ModelStub>());
    return {m_models.back()->lifetime, &m_models.back()->calls};
  }

  // Destroys every owner made so far and frees its memory (scene objects are reaped at the
  // end of one frame).
  void KillAll() {
    for (engine::Object* object : m_objects)
      engine::Destroy(object);
    m_objects.clear();
    m_models.clear();
    m_runtime.StepFrames(1);
  }

 private:
  struct PageStub : engine::Component {
    int calls = 0;
  };
  struct ModelStub {
    engine::Lifetime lifetime;
    int calls = 0;
  };

  engine::TestRuntime& m_runtime;
  engine::Scene& m_scene;
  std::vector<engine::Object*> m_objects;
  std::vector<std::unique_ptr<ModelStub>> m_models;
};

}  // namespace enginetest
