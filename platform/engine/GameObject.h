#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace engine {

class Scene;

// A node of a scene: name, activity, ordered children and components.
// Created through Scene::CreateGameObject, CreateChild or Instantiate; owned by
// its parent (or its scene when it is a root).
class GameObject : public Object {
 public:
  GameObject(std::string name, Scene* scene);
  ~GameObject() override;

  Scene* GetScene() const { return m_scene; }
  GameObject* GetParent() const { return m_parent; }
  GameObject& GetRoot();

  // Children, in sibling order. Destroyed children stay listed until reaped; they read !IsAlive().
  size_t ChildCount() const { return m_children.size(); }
  GameObject& GetChild(size_t index) const { return *m_children.at(index); }
  GameObject& CreateChild(std::string name);
  // Moves this object under `parent` (nullptr: a root of its scene), as the last sibling.
  void SetParent(GameObject* parent);
  bool IsChildOf(const GameObject& ancestor) const;

  size_t GetSiblingIndex() const;
  void SetSiblingIndex(size_t index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();

  bool ActiveSelf() const { return m_activeSelf; }
  bool ActiveInHierarchy() const { return m_activeInHierarchy; }
  void SetActive(bool active);

  template <typename T, typename... Args>
  T& AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& result = *component;
    static_cast<Component&>(result).m_frameHooks = FrameHooksOf<T>::Value();
    Attach(std::move(component));
    return result;
  }

  size_t ComponentCount() const { return m_components.size(); }
  Component& GetComponentAt(size_t index) const { return *m_components.at(index); }

  // First live component of type T or derived from it.
  template <typename T>
  T* GetComponent() const {
    for (const auto& component : m_components) {
      if (!component->IsAlive())
        continue;
      if (auto* typed = dynamic_cast<T*>(component.get()))
        return typed;
    }
    return nullptr;
  }

  // First live component whose run-time type is exactly T.
  template <typename T>
  T* GetComponentExact() const {
    for (const auto& component : m_components) {
      const Component& candidate = *component;
      if (candidate.IsAlive() && std::type_index(typeid(candidate)) == typeid(T)) {
        return static_cast<T*>(component.get());
      }
    }
    return nullptr;
  }

  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> found;
    for (const auto& component : m_components) {
      if (!component->IsAlive())
        continue;
      if (auto* typed = dynamic_cast<T*>(component.get()))
        found.push_back(typed);
    }
    return found;
  }

  // Depth-first from this object; inactive objects are skipped unless asked for.
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!IsAlive() || (!includeInactive && !m_activeInHierarchy))
      return nullptr;
    if (auto* own = GetComponent<T>())
      return own;
    for (const auto& child : m_children) {
      if (auto* found = child->template GetComponentInChildren<T>(includeInactive))
        return found;
    }
    return nullptr;
  }

  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> found;
    CollectInChildren(found, includeInactive);
    return found;
  }

  // This object, then its ancestors.
  template <typename T>
  T* GetComponentInParent() const {
    for (const GameObject* node = this; node != nullptr; node = node->m_parent) {
      if (auto* found = node->GetComponent<T>())
        return found;
    }
    return nullptr;
  }

  // A descendant by "Child/Grandchild" path, inactive ones included (dead ones never).
  GameObject* FindChild(std::string_view path) const;
  // An active object by name, or by "Root/Child" path, across every loaded scene.
  static GameObject* Find(std::string_view nameOrPath);
  // "Root/Child/Grandchild".
  std::string GetPath() const;

  // Told of every change to an object's place in the tree or to its components: activation,
  // parent, sibling order, a component added, enabled, disabled or destroyed, the object
  // destroyed. The UI layer redoes layout and drawing by it. One listener for the process.
  using ChangeListener = void (*)(GameObject& object);
  static void SetChangeListener(ChangeListener listener);
  // Reports a change of this object to the listener.
  void NotifyChanged();

 private:
  friend class Engine;
  friend class Scene;
  friend class SceneManager;

  void Attach(std::unique_ptr<Component> component);
  std::unique_ptr<GameObject> DetachFromOwner();
  void AdoptChild(std::unique_ptr<GameObject> child);
  void RefreshActiveInHierarchy(bool parentActive);
  std::vector<std::unique_ptr<GameObject>>& OwnerList();
  void SetSceneRecursive(Scene* scene);

  template <typename T>
  void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
    if (!IsAlive() || (!includeInactive && !m_activeInHierarchy))
      return;
    auto own = GetComponents<T>();
    found.insert(found.end(), own.begin(), own.end());
    for (const auto& child : m_children)
      child->CollectInChildren(found, includeInactive);
  }

  Scene* m_scene = nullptr;
  GameObject* m_parent = nullptr;
  bool m_activeSelf = true;
  bool m_activeInHierarchy = true;
  std::vector<std::unique_ptr<GameObject>> m_children;
  std::vector<std::unique_ptr<Component>> m_components;
};

}  // namespace engine
