/*
 * Keeps the object tree, in which a parent owns its children and a scene owns its roots, so moving
 * an object means moving its unique_ptr from one list to another. Each node caches whether it is
 * active in the hierarchy. A change of parent or active state first refreshes those cached flags
 * and then asks the engine to sync the tree, which delivers the hooks. Edits are also reported to
 * a single process-wide change listener.
 */
#include "platform/engine/GameObject.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"

namespace engine {

namespace {

// Empty parts are dropped, so "a//b/" gives "a" and "b". The parts are views into the path and
// must not outlive its text.
std::vector<std::string_view> SplitPath(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (start <= path.size()) {
    const size_t slash = path.find('/', start);
    const size_t end = slash == std::string_view::npos ? path.size() : slash;
    if (end > start)
      parts.push_back(path.substr(start, end - start));
    if (slash == std::string_view::npos)
      break;
    start = slash + 1;
  }
  return parts;
}

// Searches depth first, the node before its children. A dead or inactive node hides everything
// below it.
GameObject* FindActiveByName(GameObject& node, std::string_view name) {
  if (!node.IsAlive() || !node.ActiveInHierarchy())
    return nullptr;
  if (node.GetName() == name)
    return &node;
  for (size_t i = 0; i < node.ChildCount(); ++i) {
    if (GameObject* found = FindActiveByName(node.GetChild(i), name))
      return found;
  }
  return nullptr;
}

GameObject::ChangeListener g_changeListener = nullptr;

}  // namespace

void GameObject::SetChangeListener(ChangeListener listener) {
  // Replaces the previous listener; null turns notices off.
  g_changeListener = listener;
}

void GameObject::NotifyChanged() {
  if (g_changeListener != nullptr)
    g_changeListener(*this);
}

GameObject::GameObject(std::string name, Scene* scene) : Object(std::move(name)), m_scene(scene) {}

GameObject::~GameObject() {
  // Children first, then components, so no component outlives the object it sits on.
  m_children.clear();
  m_components.clear();
}

GameObject& GameObject::GetRoot() {
  GameObject* node = this;
  while (node->m_parent != nullptr)
    node = node->m_parent;
  return *node;
}

GameObject& GameObject::CreateChild(std::string name) {
  auto child = std::make_unique<GameObject>(std::move(name), m_scene);
  child->m_parent = this;
  // Copied from the parent directly; there is nothing to sync, as the new child has no components
  // yet.
  child->m_activeInHierarchy = m_activeInHierarchy;
  m_children.push_back(std::move(child));
  return *m_children.back();
}

bool GameObject::IsChildOf(const GameObject& ancestor) const {
  for (const GameObject* node = m_parent; node != nullptr; node = node->m_parent) {
    if (node == &ancestor)
      return true;
  }
  return false;
}

// The list that owns this object, chosen by m_parent and m_scene. An object without a parent needs
// a scene.
std::vector<std::unique_ptr<GameObject>>& GameObject::OwnerList() {
  return m_parent != nullptr ? m_parent->m_children : m_scene->m_roots;
}

// Call it before m_parent or m_scene changes, since they pick the list to search; the object must
// be in that list. The caller then holds the only ownership, and dropping the result deletes the
// whole tree.
std::unique_ptr<GameObject> GameObject::DetachFromOwner() {
  auto& list = OwnerList();
  auto it = std::find_if(list.begin(), list.end(),
                         [this](const auto& owned) { return owned.get() == this; });
  std::unique_ptr<GameObject> self = std::move(*it);
  list.erase(it);
  return self;
}

void GameObject::SetSceneRecursive(Scene* scene) {
  m_scene = scene;
  for (const auto& child : m_children)
    child->SetSceneRecursive(scene);
}

void GameObject::SetParent(GameObject* parent) {
  if (parent == m_parent)
    return;
  // Such a move would make a cycle that no scene root owns.
  if (parent == this || (parent != nullptr && parent->IsChildOf(*this))) {
    Log::Error("cannot parent \"" + GetName() + "\" under itself or its own descendant");
    return;
  }
  NotifyChanged();  // while still under the old parent, whose children change
  auto self = DetachFromOwner();
  m_parent = parent;
  if (parent != nullptr) {
    if (parent->m_scene != m_scene)
      SetSceneRecursive(parent->m_scene);
    parent->m_children.push_back(std::move(self));
  } else {
    // Without a parent the object becomes a root of the scene it is already in.
    m_scene->m_roots.push_back(std::move(self));
  }
  // Must come before SyncTree, which reads the cached flags to decide which hooks are due.
  RefreshActiveInHierarchy(parent == nullptr || parent->m_activeInHierarchy);
  NotifyChanged();
  if (Engine* engine = Engine::TryCurrent())
    engine->SyncTree(*this);
}

size_t GameObject::GetSiblingIndex() const {
  auto& list = const_cast<GameObject*>(this)->OwnerList();
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() == this)
      return i;
  }
  return 0;
}

void GameObject::SetSiblingIndex(size_t index) {
  auto& list = OwnerList();
  const size_t from = GetSiblingIndex();
  // Clamps to the last place. The index counts positions after the object is taken out: in A, B,
  // C, D, moving A to 2 gives B, C, A, D.
  const size_t to = std::min(index, list.size() - 1);
  if (from == to)
    return;
  auto self = std::move(list[from]);
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(from));
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(to), std::move(self));
  NotifyChanged();
}

void GameObject::SetAsLastSibling() {
  SetSiblingIndex(OwnerList().size() - 1);
}

void GameObject::SetActive(bool active) {
  if (m_activeSelf == active)
    return;
  m_activeSelf = active;
  const bool before = m_activeInHierarchy;
  RefreshActiveInHierarchy(m_parent == nullptr || m_parent->m_activeInHierarchy);
  NotifyChanged();
  // Under an inactive parent only the object's own flag changes, so no component hooks are due.
  if (before == m_activeInHierarchy)
    return;
  if (Engine* engine = Engine::TryCurrent())
    engine->SyncTree(*this);
}

void GameObject::RefreshActiveInHierarchy(bool parentActive) {
  // Active in the hierarchy means that the object and all its ancestors are set active; the result
  // is passed down so that each node is worked out once.
  m_activeInHierarchy = parentActive && m_activeSelf;
  for (const auto& child : m_children)
    child->RefreshActiveInHierarchy(m_activeInHierarchy);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  // Set before registration, which may call Awake at once, and Awake may use the object.
  component->m_gameObject = this;
  Component& added = *component;
  m_components.push_back(std::move(component));
  NotifyChanged();
  Engine::Current().RegisterComponent(added);
}

// Takes the first live child with a matching name at each level and does not go back: if two
// siblings are called "a" and only the second has a "b", "a/b" finds nothing. Inactive children
// count, and a path with no parts gives null.
GameObject* GameObject::FindChild(std::string_view path) const {
  const GameObject* node = this;
  for (std::string_view part : SplitPath(path)) {
    const GameObject* next = nullptr;
    for (const auto& child : node->m_children) {
      if (child->IsAlive() && child->GetName() == part) {
        next = child.get();
        break;
      }
    }
    if (next == nullptr)
      return nullptr;
    node = next;
  }
  return node == this ? nullptr : const_cast<GameObject*>(node);
}

// A single name matches an active object at any depth, while a longer path must begin at a root.
// Scenes and roots are tried in order and the first match wins.
GameObject* GameObject::Find(std::string_view nameOrPath) {
  Engine* engine = Engine::TryCurrent();
  if (engine == nullptr || nameOrPath.empty())
    return nullptr;
  const auto parts = SplitPath(nameOrPath);
  if (parts.empty())
    return nullptr;
  for (Scene* scene : engine->Scenes().LoadedScenes()) {
    for (GameObject* root : scene->GetRootGameObjects()) {
      if (parts.size() == 1) {
        if (GameObject* found = FindActiveByName(*root, parts[0]))
          return found;
        continue;
      }
      if (root->GetName() != parts[0] || !root->ActiveInHierarchy())
        continue;
      const std::string rest(nameOrPath.substr(nameOrPath.find('/') + 1));
      GameObject* found = root->FindChild(rest);
      // FindChild also returns inactive objects, so the state is checked here.
      if (found != nullptr && found->ActiveInHierarchy())
        return found;
    }
  }
  return nullptr;
}

// Builds the path upwards by putting each ancestor in front, giving for example
// "Root/Panel/Button".
std::string GameObject::GetPath() const {
  std::string path = GetName();
  for (const GameObject* node = m_parent; node != nullptr; node = node->m_parent) {
    path = node->GetName() + "/" + path;
  }
  return path;
}

}  // namespace engine
