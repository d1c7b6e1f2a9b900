#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"

namespace json {
class Value;
}

namespace ui {

// A value property of a component kind, as templates name it. The file's value is checked
// and converted once, when the template is read; instantiation only writes it.
struct TemplateProperty {
  // What the checker verifies a value against.
  enum class Asset { None, SpriteAddress, TextKey };

  std::string name;
  // Converts the file's value into `out`; returns an error message when it does not fit.
  std::function<std::string(const json::Value& value, std::any& out)> read;
  std::function<void(engine::Component& component, const std::any& value)> write;
  // The current value as text, for comparing trees; unset where it cannot be read back.
  std::function<std::string(const engine::Component& component)> show;
  Asset asset = Asset::None;
};

// A field of a component that names another node of the same template: the node itself,
// a component on it, or another template by name. A list field names its nodes in order
// (`"StarImages": ["Star0", "Star1"]`) and is replaced whole, never merged, by an override.
struct TemplateReference {
  enum class Target { Node, Component, Template };

  std::string name;
  Target target = Target::Node;
  bool list = false;
  // Whether a component can be the target (Component targets only).
  std::function<bool(const engine::Component& candidate)> accepts;
  std::function<void(engine::Component& owner, engine::GameObject& node,
                     engine::Component* component)>
      link;
  // Lists: the number of entries, set before they are linked one by one.
  std::function<void(engine::Component& owner, size_t count)> resize;
  std::function<void(engine::Component& owner, size_t index, engine::GameObject& node,
                     engine::Component* component)>
      linkItem;
  std::function<void(engine::Component& owner, const engine::Prefab& prefab)> linkTemplate;
  // The object it names now (a node or a component), for comparing trees.
  std::function<const engine::Object*(const engine::Component& owner)> current;
  std::function<std::vector<const engine::Object*>(const engine::Component& owner)> currentList;
  std::function<std::string(const engine::Component& owner)> currentTemplate;
};

// A kind of component that templates may add to a node, with its properties and references.
class ComponentType {
 public:
  using Factory = std::function<engine::Component&(engine::GameObject& object)>;

  ComponentType(std::string name, std::type_index type, Factory add,
                std::unique_ptr<engine::Component> prototype);

  const std::string& Name() const { return m_name; }
  std::type_index Type() const { return m_type; }
  engine::Component& AddTo(engine::GameObject& object) const { return m_add(object); }
  // Whether components of this kind pass the reference's type test.
  bool Satisfies(const TemplateReference& reference) const;

  const TemplateProperty* FindProperty(std::string_view name) const;
  const TemplateReference* FindReference(std::string_view name) const;
  const std::vector<TemplateProperty>& Properties() const { return m_properties; }
  const std::vector<TemplateReference>& References() const { return m_references; }

  void AddProperty(TemplateProperty property);
  void AddReference(TemplateReference reference);

 private:
  std::string m_name;
  std::type_index m_type;
  Factory m_add;
  // A detached instance that reference targets are type-tested against before any object
  // exists, so a template is checked completely when it is read.
  std::unique_ptr<engine::Component> m_prototype;
  std::vector<TemplateProperty> m_properties;
  std::vector<TemplateReference> m_references;
};

}  // namespace ui
