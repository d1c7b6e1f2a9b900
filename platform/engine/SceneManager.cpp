/*
 * Builds scenes from registered builders and owns them until they are unloaded. Asynchronous loads
 * and unloads share one queue, and each Update advances only its front operation, so they complete
 * in request order. LoadFirstScene and CreateScene bypass the queue and therefore raise no
 * sceneLoaded. The first scene made while none is active becomes the active one.
 */
#include "platform/engine/SceneManager.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace engine {

namespace {
constexpr float kHalfLoaded = 0.45f;
constexpr float kReadyToActivate = 0.9f;
}  // namespace

SceneManager::SceneManager(Engine& engine) : m_engine(engine) {}

SceneManager::~SceneManager() = default;

void SceneManager::Register(const std::string& name, Builder builder) {
  m_builders[name] = std::move(builder);
}

bool SceneManager::IsRegistered(const std::string& name) const {
  return m_builders.count(name) != 0;
}

Scene* SceneManager::LoadFirstScene(const std::string& name) {
  if (!IsRegistered(name)) {
    Log::Error("no scene is registered under the name \"" + name + "\"");
    return nullptr;
  }
  // Marked persistent, so later Single loads leave this scene in place.
  return Activate(name, LoadSceneMode::Additive, true);
}

Scene& SceneManager::CreateScene(const std::string& name) {
  m_scenes.push_back(std::make_unique<Scene>(name, m_nextHandle++));
  Scene& scene = *m_scenes.back();
  scene.m_loaded = true;
  if (m_active == nullptr)
    m_active = &scene;
  return scene;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name,
                                                             LoadSceneMode mode) {
  auto operation = std::make_shared<AsyncOperation>(AsyncOperation::Kind::Load, name, mode);
  // An unknown name fails at once and never enters the queue.
  if (!IsRegistered(name)) {
    Log::Error("cannot load scene \"" + name + "\": no scene is registered under that name");
    operation->Fail("unknown scene");
    return operation;
  }
  m_queue.push_back(operation);
  return operation;
}

// The name is checked only when the operation reaches the front, because a load queued ahead of it
// may still bring the scene in.
std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
  auto operation =
      std::make_shared<AsyncOperation>(AsyncOperation::Kind::Unload, name, LoadSceneMode::Additive);
  m_queue.push_back(operation);
  return operation;
}

// With several scenes of one name, the earliest in the list is returned.
Scene* SceneManager::GetSceneByName(const std::string& name) const {
  for (const auto& scene : m_scenes) {
    if (scene->GetName() == name)
      return scene.get();
  }
  return nullptr;
}

std::vector<Scene*> SceneManager::LoadedScenes() const {
  std::vector<Scene*> scenes;
  for (const auto& scene : m_scenes)
    scenes.push_back(scene.get());
  return scenes;
}

void SceneManager::Update() {
  if (m_queue.empty())
    return;
  // A shared copy keeps the operation alive after it is popped, even if the caller dropped its
  // own.
  auto operation = m_queue.front();
  Advance(*operation);
  if (operation->IsDone()) {
    // Popped before the event is raised, so handlers see a queue without the finished load.
    m_queue.pop_front();
    if (operation->GetKind() == AsyncOperation::Kind::Load && !operation->Failed()) {
      Scene* scene = GetSceneByName(operation->SceneName());
      if (scene != nullptr)
        sceneLoaded.Invoke(*scene, operation->Mode());
    }
  }
}

void SceneManager::Advance(AsyncOperation& operation) {
  if (operation.GetKind() == AsyncOperation::Kind::Unload) {
    Scene* scene = GetSceneByName(operation.SceneName());
    if (scene == nullptr) {
      Log::Error("cannot unload scene \"" + operation.SceneName() + "\": it is not loaded");
      operation.Fail("scene not loaded");
      return;
    }
    Unload(*scene);
    operation.Finish();
    return;
  }
  // A load takes at least two updates: the first stops at 0.45, the second reaches 0.9 and
  // activates if allowed. While activation is withheld it stays at the front and holds back
  // everything queued behind it.
  if (operation.m_progress < kHalfLoaded) {
    operation.m_progress = kHalfLoaded;
    return;
  }
  operation.m_progress = kReadyToActivate;
  if (!operation.AllowSceneActivation())
    return;
  Activate(operation.SceneName(), operation.Mode(), false);
  operation.Finish();
}

Scene* SceneManager::Activate(const std::string& name, LoadSceneMode mode, bool persistent) {
  if (mode == LoadSceneMode::Single) {
    // Iterates over a copy of the list, because Unload erases from m_scenes.
    for (Scene* scene : LoadedScenes()) {
      if (!scene->IsPersistent())
        Unload(*scene);
    }
  }
  m_scenes.push_back(std::make_unique<Scene>(name, m_nextHandle++));
  Scene& scene = *m_scenes.back();
  scene.m_persistent = persistent;
  // Holds back the waking of components until EndBuild, so they wake in a complete scene.
  m_engine.BeginBuild();
  try {
    m_builders.at(name)(scene);
  } catch (const std::exception& error) {
    // A builder that throws still leaves a loaded scene, holding the roots it had made.
    Log::Error("building scene \"" + name + "\" threw: " + error.what());
  }
  // Loaded and active state are set before EndBuild, so waking components already see them.
  scene.m_loaded = true;
  if (m_active == nullptr)
    m_active = &scene;
  m_engine.EndBuild(scene.GetRootGameObjects());
  Log::Info("scene \"" + name + "\" loaded");
  return &scene;
}

// Destroys the roots, tells listeners, then frees the scene. The root loop relies on
// DestroyImmediate removing each root from m_roots.
void SceneManager::Unload(Scene& scene) {
  // Every root, dead ones included: a root destroyed earlier this frame is not reaped yet and
  // would otherwise be freed with the scene, its calls lost and its components left registered.
  while (!scene.m_roots.empty())
    m_engine.DestroyImmediate(*scene.m_roots.front());
  scene.m_loaded = false;
  Log::Info("scene \"" + scene.GetName() + "\" unloaded");
  // Listeners get an emptied scene that is still listed; it is freed below, so they must not keep
  // the reference.
  sceneUnloaded.Invoke(scene);
  if (m_active == &scene)
    m_active = nullptr;
  auto it = std::find_if(m_scenes.begin(), m_scenes.end(),
                         [&scene](const auto& owned) { return owned.get() == &scene; });
  if (it != m_scenes.end())
    m_scenes.erase(it);
  // The oldest remaining scene takes over as active.
  if (m_active == nullptr && !m_scenes.empty())
    m_active = m_scenes.front().get();
}

void SceneManager::UnloadAll() {
  while (!m_scenes.empty())
    Unload(*m_scenes.back());
  // Cleared last, so operations queued by unload listeners are dropped as well.
  m_queue.clear();
}

}  // namespace engine
