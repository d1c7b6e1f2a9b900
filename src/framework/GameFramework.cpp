#include "src/framework/GameFramework.h"

namespace game {

std::vector<GameFramework::Entry>& GameFramework::Entries() {
  static std::vector<Entry> s_gameComponents;
  return s_gameComponents;
}

void GameFramework::RegisterComponent(BaseComponent* component) {
  if (component == nullptr || !component->IsAlive())
    return;
  // typeid of the object, not of the pointer: a derived class must not match its base.
  const std::type_index type(typeid(*component));
  for (const auto& entry : Entries()) {
    if (entry.type == type)
      return;
  }
  Entries().push_back(Entry{type, engine::Ref<BaseComponent>(component)});
}

BaseComponent* GameFramework::GetComponent(std::type_index type) {
  for (const auto& entry : Entries()) {
    if (entry.type == type)
      return entry.component.Get();
  }
  return nullptr;
}

size_t GameFramework::EntryCount() {
  return Entries().size();
}

void GameFramework::ResetForTests() {
  Entries().clear();
}

}  // namespace game
