/*
 * Keeps component kinds under two keys: the name map owns each type, and the class map only points
 * at it. Both change together in Add.
 */
#include "platform/ui/ComponentRegistry.h"

namespace ui {

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
  auto found = m_types.find(name);
  return found == m_types.end() ? nullptr : found->second.get();
}

const ComponentType* ComponentRegistry::TypeOf(const engine::Component& component) const {
  auto found = m_byClass.find(std::type_index(typeid(component)));
  return found == m_byClass.end() ? nullptr : found->second;
}

std::vector<std::string> ComponentRegistry::NamesSatisfying(
    const TemplateReference& reference) const {
  std::vector<std::string> names;
  for (const auto& [name, type] : m_types) {
    if (type->Satisfies(reference))
      names.push_back(name);
  }
  return names;
}

ComponentType& ComponentRegistry::Add(std::unique_ptr<ComponentType> type) {
  ComponentType& added = *type;
  if (auto earlier = m_types.find(type->Name()); earlier != m_types.end()) {
    // The new declaration may name another class, which would leave the old class mapped to the
    // replaced type.
    m_byClass.erase(earlier->second->Type());
    // Trees linked against the earlier declaration still point at it.
    m_replaced.push_back(std::move(earlier->second));
  }
  // Must precede the move below, which empties `type`; the object itself stays put.
  m_byClass[type->Type()] = type.get();
  m_types[type->Name()] = std::move(type);
  return added;
}

ComponentRegistry& ComponentRegistry::Shared() {
  static ComponentRegistry* registry = [] {
    // Never deleted, so it stays usable during static destruction.
    auto* made = new ComponentRegistry();
    DeclareToolkitComponents(*made);
    return made;
  }();
  return *registry;
}

}  // namespace ui
