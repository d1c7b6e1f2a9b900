#pragma once

#include <algorithm>
#include <deque>
#include <type_traits>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"

namespace game {

// A pool of scene objects that never shrinks and never destroys what it made. The template
// object itself is the first free object; further ones are copies built under the template
// parent. Free objects are inactive, objects in use active.
template <typename T>
class ObjectPool : public engine::Component {
  static_assert(std::is_base_of_v<engine::Component, T>);

 public:
  // Set in the scene before the pool wakes. A copy is built by `m_templateCopy` (the
  // template's own prefab) and carries a T on its root.
  engine::Ref<T> m_template;
  engine::Ref<engine::GameObject> m_templateParent;
  engine::Prefab m_templateCopy;

  // A free object, or a new copy when none is left; nullptr only when no copy can be made.
  T* GetFromPool() {
    if (!m_isSetUp)
      SetupPool();
    T* object = TakeFree();
    if (object == nullptr)
      object = MakeCopy();
    if (object == nullptr)
      return nullptr;
    object->GetGameObject().SetActive(true);
    m_objectInUsed.emplace_back(object);
    return object;
  }

  // Objects that are not in use (returned twice, or from elsewhere) are ignored.
  void ReturnToPool(T* object) {
    if (object == nullptr)
      return;
    auto found =
        std::find_if(m_objectInUsed.begin(), m_objectInUsed.end(),
                     [object](const engine::Ref<T>& used) { return used.Get() == object; });
    if (found == m_objectInUsed.end())
      return;
    object->GetGameObject().SetActive(false);
    m_objectInPool.emplace_back(object);
    m_objectInUsed.erase(found);
  }

  size_t FreeCount() const { return m_objectInPool.size(); }
  size_t InUseCount() const { return m_objectInUsed.size(); }

 protected:
  void Awake() override {
    if (!m_isSetUp)
      SetupPool();
  }

  // Puts the template in as the first free object; a derived pool may add to this.
  virtual void SetupPool() {
    m_isSetUp = true;
    m_objectInPool.clear();
    m_objectInUsed.clear();
    if (T* first = m_template.Get()) {
      m_objectInPool.emplace_back(first);
      first->GetGameObject().SetActive(false);
    }
  }

 private:
  T* TakeFree() {
    while (!m_objectInPool.empty()) {
      T* object = m_objectInPool.front().Get();
      m_objectInPool.pop_front();
      if (object != nullptr)  // destroyed by someone else: forgotten
        return object;
    }
    return nullptr;
  }

  T* MakeCopy() {
    engine::GameObject* parent = m_templateParent.Get();
    if (parent == nullptr || !m_templateCopy.IsValid()) {
      engine::Log::Warning("ObjectPool: no template copy or parent; nothing to hand out");
      return nullptr;
    }
    engine::GameObject& copy = engine::Instantiate(m_templateCopy, *parent);
    T* object = copy.GetComponent<T>();
    if (object == nullptr) {
      engine::Log::Warning("ObjectPool: the template copy carries no pooled component");
      engine::Destroy(copy);
    }
    return object;
  }

  std::deque<engine::Ref<T>> m_objectInPool;
  std::vector<engine::Ref<T>> m_objectInUsed;
  bool m_isSetUp = false;
};

}  // namespace game
