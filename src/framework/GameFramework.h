#pragma once

#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/engine/Ref.h"
#include "src/framework/BaseComponent.h"

namespace game {

// Process-wide registry of scene components, one per exact run-time type; the first
// registered wins. Entries are never removed: a destroyed entry reads as absent and
// still keeps later components of its type out.
class GameFramework {
 public:
  static void RegisterComponent(BaseComponent* component);

  // The registered component whose exact type is `type`, or nullptr (none, or destroyed).
  static BaseComponent* GetComponent(std::type_index type);

  template <typename T>
  static T* GetComponent() {
    return static_cast<T*>(GetComponent(std::type_index(typeid(T))));
  }

  static size_t EntryCount();

  // Tests only: forgets every entry. Production code never calls it.
  static void ResetForTests();

 private:
  struct Entry {
    std::type_index type;
    engine::Ref<BaseComponent> component;
  };
  static std::vector<Entry>& Entries();
};

}  // namespace game
