#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/ui/ComponentType.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TemplateValueCodec.h"

namespace ui {

template <class T>
class ComponentDeclaration;

// The component kinds that templates may name: the UI toolkit's own (registered on first
// use of Shared) and the game's scripts, each declared once with its type name, its value
// properties and the reference fields that name other nodes.
class ComponentRegistry {
 public:
  ComponentRegistry() = default;
  ComponentRegistry(const ComponentRegistry&) = delete;
  ComponentRegistry& operator=(const ComponentRegistry&) = delete;

  // Declares T under `name`; declaring a name again replaces the earlier declaration.
  template <class T>
  ComponentDeclaration<T> Declare(std::string name);

  const ComponentType* Find(std::string_view name) const;
  // The kind whose C++ class is exactly the component's run-time class, or nullptr.
  const ComponentType* TypeOf(const engine::Component& component) const;
  bool Has(std::string_view name) const { return Find(name) != nullptr; }
  // The kinds whose components the reference can name, for error messages.
  std::vector<std::string> NamesSatisfying(const TemplateReference& reference) const;

  // The process's registry, holding the toolkit's kinds.
  static ComponentRegistry& Shared();

 private:
  ComponentType& Add(std::unique_ptr<ComponentType> type);

  std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> m_types;
  std::map<std::type_index, ComponentType*> m_byClass;
  std::vector<std::unique_ptr<ComponentType>> m_replaced;
};

// Declares the toolkit's kinds (Image, Text, Button, layouts, ...) into a registry.
void DeclareToolkitComponents(ComponentRegistry& registry);

template <class T>
struct IsEngineRef : std::false_type {};
template <class T>
struct IsEngineRef<engine::Ref<T>> : std::true_type {
  using Target = T;
};

// The fluent form of one declaration:
//   registry.Declare<AlertPopup>("AlertPopup")
//       .Reference("_titleText", &AlertPopup::_titleText)
//       .Field("_enableBackgroundClick", &OptionsPopup::_enableBackgroundClick);
template <class T>
class ComponentDeclaration {
 public:
  explicit ComponentDeclaration(ComponentType& type) : m_type(type) {}

  // A value property through a getter and a setter, so a component's own change handling
  // (dirty marks, notifications) runs as it does for code.
  template <class V, class Get, class Set>
  ComponentDeclaration& Property(std::string name, Get get, Set set,
                                 TemplateProperty::Asset asset = TemplateProperty::Asset::None) {
    TemplateProperty property;
    property.name = std::move(name);
    property.asset = asset;
    property.read = [](const json::Value& value, std::any& out) {
      V converted{};
      std::string error = TemplateValueCodec<V>::Read(value, converted);
      if (error.empty())
        out = std::move(converted);
      return error;
    };
    property.write = [set](engine::Component& component, const std::any& value) {
      set(static_cast<T&>(component), std::any_cast<const V&>(value));
    };
    property.show = [get](const engine::Component& component) {
      return TemplateValueCodec<V>::Show(get(static_cast<const T&>(component)));
    };
    m_type.AddProperty(std::move(property));
    return *this;
  }

  // A property through a component's own getter and setter member functions.
  template <class C, class R, class A>
  ComponentDeclaration& Accessors(std::string name, R (C::*get)() const, void (C::*set)(A)) {
    static_assert(std::is_base_of_v<C, T>);
    using V = std::decay_t<R>;
    return Property<V>(
        std::move(name), [get](const T& c) -> V { return (c.*get)(); },
        [set](T& c, const V& v) { (c.*set)(v); });
  }

  template <class E, class C, class R, class A>
  ComponentDeclaration& EnumAccessors(std::string name, EnumNameTable<E> names, R (C::*get)() const,
                                      void (C::*set)(A)) {
    static_assert(std::is_base_of_v<C, T>);
    return EnumProperty<E>(
        std::move(name), std::move(names), [get](const T& c) { return (c.*get)(); },
        [set](T& c, E v) { (c.*set)(v); });
  }

  // A plain data member that has no setter of its own.
  template <class V, class C>
  ComponentDeclaration& Field(std::string name, V C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    return Property<V>(
        std::move(name), [member](const T& c) -> const V& { return c.*member; },
        [member](T& c, const V& v) { c.*member = v; });
  }

  template <class E, class Get, class Set>
  ComponentDeclaration& EnumProperty(std::string name, EnumNameTable<E> names, Get get, Set set) {
    auto table = std::make_shared<const EnumNameTable<E>>(std::move(names));
    TemplateProperty property;
    property.name = std::move(name);
    property.read = [table](const json::Value& value, std::any& out) {
      E converted{};
      std::string error = ReadEnum(value, *table, converted);
      if (error.empty())
        out = converted;
      return error;
    };
    property.write = [set](engine::Component& component, const std::any& value) {
      set(static_cast<T&>(component), std::any_cast<E>(value));
    };
    property.show = [get, table](const engine::Component& component) {
      return ShowEnum(get(static_cast<const T&>(component)), *table);
    };
    m_type.AddProperty(std::move(property));
    return *this;
  }

  template <class E, class C>
  ComponentDeclaration& EnumField(std::string name, EnumNameTable<E> names, E C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    return EnumProperty<E>(
        std::move(name), std::move(names), [member](const T& c) { return c.*member; },
        [member](T& c, E v) { c.*member = v; });
  }

  // Every property and reference of the kind declared for Base, which T derives from (a
  // styled label takes all of Text's); nothing when `base` is not Base's declaration.
  template <class Base>
  ComponentDeclaration& Inherit(const ComponentType* base) {
    static_assert(std::is_base_of_v<Base, T>);
    if (base == nullptr || base->Type() != std::type_index(typeid(Base)))
      return *this;
    for (const TemplateProperty& property : base->Properties())
      m_type.AddProperty(property);
    for (const TemplateReference& reference : base->References())
      m_type.AddReference(reference);
    return *this;
  }

  // A property whose reading and writing the caller supplies (sprite addresses, animator
  // states); `write` and `show` receive the component as T.
  ComponentDeclaration& Custom(TemplateProperty property) {
    m_type.AddProperty(std::move(property));
    return *this;
  }

  // A field naming a node of the template by relative path: the node itself for a
  // Ref<GameObject>, its RectTransform, or the first component on it that is a U.
  template <class U, class C>
  ComponentDeclaration& Reference(std::string name, engine::Ref<U> C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    return ReferenceProperty<U>(
        std::move(name), [member](const T& c) { return (c.*member).Get(); },
        [member](T& c, U* target) { c.*member = target; });
  }

  // The same through a getter and a setter taking a U*.
  template <class U, class Get, class Set>
  ComponentDeclaration& ReferenceProperty(std::string name, Get get, Set set) {
    TemplateReference reference;
    reference.name = std::move(name);
    reference.current = [get](const engine::Component& owner) -> const engine::Object* {
      return get(static_cast<const T&>(owner));
    };
    if constexpr (std::is_same_v<U, engine::GameObject>) {
      reference.target = TemplateReference::Target::Node;
      reference.link = [set](engine::Component& owner, engine::GameObject& node,
                             engine::Component*) { set(static_cast<T&>(owner), &node); };
    } else {
      reference.target = TemplateReference::Target::Component;
      reference.accepts = [](const engine::Component& candidate) {
        return dynamic_cast<const U*>(&candidate) != nullptr;
      };
      reference.link = [set](engine::Component& owner, engine::GameObject&,
                             engine::Component* component) {
        set(static_cast<T&>(owner), dynamic_cast<U*>(component));
      };
    }
    m_type.AddReference(std::move(reference));
    return *this;
  }

  // A list field naming several nodes in order, each its own node (a Ref<GameObject> list) or
  // the first component on it that is a U: `"StarImages": ["Star0", "Star1", "Star2"]`.
  template <class U, class C>
  ComponentDeclaration& ReferenceList(std::string name, std::vector<engine::Ref<U>> C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    TemplateReference reference;
    reference.name = std::move(name);
    reference.list = true;
    reference.resize = [member](engine::Component& owner, size_t count) {
      auto& list = static_cast<T&>(owner).*member;
      list.clear();
      list.resize(count);
    };
    reference.currentList = [member](const engine::Component& owner) {
      std::vector<const engine::Object*> targets;
      for (const engine::Ref<U>& entry : static_cast<const T&>(owner).*member)
        targets.push_back(entry.Get());
      return targets;
    };
    if constexpr (std::is_same_v<U, engine::GameObject>) {
      reference.target = TemplateReference::Target::Node;
      reference.linkItem = [member](engine::Component& owner, size_t index,
                                    engine::GameObject& node, engine::Component*) {
        auto& list = static_cast<T&>(owner).*member;
        if (index < list.size())
          list[index] = &node;
      };
    } else {
      reference.target = TemplateReference::Target::Component;
      reference.accepts = [](const engine::Component& candidate) {
        return dynamic_cast<const U*>(&candidate) != nullptr;
      };
      reference.linkItem = [member](engine::Component& owner, size_t index, engine::GameObject&,
                                    engine::Component* component) {
        auto& list = static_cast<T&>(owner).*member;
        if (index < list.size())
          list[index] = dynamic_cast<U*>(component);
      };
    }
    m_type.AddReference(std::move(reference));
    return *this;
  }

  // A template given to a setter (a list's row template).
  template <class Set>
  ComponentDeclaration& TemplateSetter(std::string name, Set set) {
    TemplateReference reference;
    reference.name = std::move(name);
    reference.target = TemplateReference::Target::Template;
    reference.linkTemplate = [set](engine::Component& owner, const engine::Prefab& prefab) {
      set(static_cast<T&>(owner), prefab);
    };
    m_type.AddReference(std::move(reference));
    return *this;
  }

  // A field naming another template by name (a row or part made at run time).
  template <class C>
  ComponentDeclaration& TemplateField(std::string name, engine::Prefab C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    TemplateReference reference;
    reference.name = std::move(name);
    reference.target = TemplateReference::Target::Template;
    reference.linkTemplate = [member](engine::Component& owner, const engine::Prefab& prefab) {
      static_cast<T&>(owner).*member = prefab;
    };
    reference.currentTemplate = [member](const engine::Component& owner) {
      return (static_cast<const T&>(owner).*member).GetName();
    };
    m_type.AddReference(std::move(reference));
    return *this;
  }

 private:
  ComponentType& m_type;
};

template <class T>
ComponentDeclaration<T> ComponentRegistry::Declare(std::string name) {
  static_assert(std::is_base_of_v<engine::Component, T>, "only components can be declared");
  ComponentType::Factory add;
  if constexpr (std::is_same_v<T, RectTransform>)
    add = [](engine::GameObject& object) -> engine::Component& { return RectOf(object); };
  else
    add = [](engine::GameObject& object) -> engine::Component& { return object.AddComponent<T>(); };
  auto type = std::make_unique<ComponentType>(std::move(name), std::type_index(typeid(T)),
                                              std::move(add), std::make_unique<T>());
  return ComponentDeclaration<T>(Add(std::move(type)));
}

}  // namespace ui
