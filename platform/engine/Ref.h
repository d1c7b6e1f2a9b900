#pragma once

#include <memory>
#include <type_traits>

#include "platform/engine/Object.h"

namespace engine {

// A non-owning reference to an engine object that reads as absent once the object
// is destroyed (at once, not only after reaping). Never keep a raw pointer to a
// scene object across frames; keep a Ref.
template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT: absent reference
  Ref(T* object) {        // NOLINT: implicit from a pointer, like the engine's own references
    if (object != nullptr) {
      m_object = object;
      m_life = static_cast<const Object*>(object)->Life();
    }
  }
  Ref(T& object) : Ref(&object) {}  // NOLINT

  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}  // NOLINT

  T* Get() const { return IsAlive() ? m_object : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return IsAlive(); }

  bool IsAlive() const {
    auto life = m_life.lock();
    return life && life->alive;
  }

  // Identity comparison, valid even after the object died.
  bool SameAs(const Ref& other) const { return m_object == other.m_object; }
  bool operator==(const Ref& other) const { return Get() == other.Get(); }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }

  void Reset() {
    m_object = nullptr;
    m_life.reset();
  }

 private:
  T* m_object = nullptr;
  std::weak_ptr<ObjectLife> m_life;
};

template <typename T>
Ref<T> MakeRef(T* object) {
  return Ref<T>(object);
}

}  // namespace engine
