#pragma once

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"

namespace engine {

// The one live instance of a scene-wide component: the first to wake keeps the place, and a
// later copy (a scene loaded again) destroys its own object. The place empties when its
// holder is destroyed, compared by identity, since a destroyed object already reads absent.
template <class T>
class FirstInstance {
 public:
  T* Get() const { return m_holder.Get(); }

  // From the component's Awake: false when another holds the place and `self` is going.
  bool Claim(T& self) {
    if (m_holder && m_holder.Get() != &self) {
      Destroy(&self.GetGameObject());
      return false;
    }
    m_holder = &self;
    return true;
  }

  // From the component's OnDestroy.
  void Release(T& self) {
    if (m_holder.SameAs(&self))
      m_holder.Reset();
  }

 private:
  Ref<T> m_holder;
};

}  // namespace engine
