/*
 * Stores what was declared for one component kind and looks it up by linear scan in declaration
 * order.
 */
#include "platform/ui/ComponentType.h"

namespace ui {

ComponentType::ComponentType(std::string name, std::type_index type, Factory add,
                             std::unique_ptr<engine::Component> prototype)
    : m_name(std::move(name)),
      m_type(type),
      m_add(std::move(add)),
      m_prototype(std::move(prototype)) {}

bool ComponentType::Satisfies(const TemplateReference& reference) const {
  // Fails for a reference without `accepts`, as Node and Template declarations leave it unset.
  return reference.accepts && m_prototype && reference.accepts(*m_prototype);
}

const TemplateProperty* ComponentType::FindProperty(std::string_view name) const {
  // The first of two equal names wins, so an entry added before Inherit hides the base's.
  for (const TemplateProperty& property : m_properties) {
    if (property.name == name)
      return &property;
  }
  return nullptr;
}

const TemplateReference* ComponentType::FindReference(std::string_view name) const {
  for (const TemplateReference& reference : m_references) {
    if (reference.name == name)
      return &reference;
  }
  return nullptr;
}

void ComponentType::AddProperty(TemplateProperty property) {
  // May reallocate, invalidating pointers that FindProperty returned earlier.
  m_properties.push_back(std::move(property));
}

void ComponentType::AddReference(TemplateReference reference) {
  m_references.push_back(std::move(reference));
}

}  // namespace ui
