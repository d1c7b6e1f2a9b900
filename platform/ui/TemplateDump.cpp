/*
 * Walks an object tree depth first and appends a text description to one string. Node writes a
 * node's own lines, then its components, then its children; Component looks up the registered type
 * and prints properties before references. References are written as paths from the dumped root,
 * so two trees with different objects but the same shape can give equal text.
 */
#include "platform/ui/TemplateDump.h"

#include <typeinfo>

#include "platform/ui/RectTransform.h"

namespace ui {

namespace {

class Dumper {
 public:
  Dumper(const engine::GameObject& root, const ComponentRegistry& registry)
      : m_root(root), m_registry(registry) {}

  std::string Run() {
    // Appends to m_text without clearing it, so a Dumper serves one run.
    Node(m_root, m_root.GetName());
    return m_text;
  }

 private:
  void Node(const engine::GameObject& object, const std::string& path) {
    // An inactive node is marked but still walked in full.
    m_text += path + (object.ActiveSelf() ? "" : " (inactive)") + "\n";
    if (const RectTransform* rect = RectTransform::Of(object)) {
      using Codec = TemplateValueCodec<Vector2>;
      m_text += "  rect anchors " + Codec::Show(rect->GetAnchorMin()) +
                Codec::Show(rect->GetAnchorMax()) + " pivot " + Codec::Show(rect->GetPivot()) +
                " position " + Codec::Show(rect->GetAnchoredPosition()) + " size " +
                Codec::Show(rect->GetSizeDelta()) + " scale " + Codec::Show(rect->GetLocalScale()) +
                " rotation " + TemplateValueCodec<float>::Show(rect->GetLocalRotation()) + "\n";
    }
    for (size_t i = 0; i < object.ComponentCount(); ++i)
      Component(object.GetComponentAt(i));
    for (size_t i = 0; i < object.ChildCount(); ++i) {
      const engine::GameObject& child = object.GetChild(i);
      // Children no longer alive are left out, together with everything below them.
      if (child.IsAlive())
        Node(child, path + "/" + child.GetName());
    }
  }

  void Component(const engine::Component& component) {
    // The rectangle has already been printed by Node, so it is not repeated as a component.
    if (!component.IsAlive() || dynamic_cast<const RectTransform*>(&component))
      return;
    const ComponentType* type = m_registry.TypeOf(component);
    if (type == nullptr) {
      m_text += "  unregistered " + std::string(typeid(component).name()) + "\n";
      return;
    }
    m_text += "  " + type->Name() + "\n";
    for (const TemplateProperty& property : type->Properties()) {
      if (property.show)
        m_text += "    " + property.name + " " + property.show(component) + "\n";
    }
    for (const TemplateReference& reference : type->References())
      m_text += "    " + reference.name + " -> " + Target(component, reference) + "\n";
  }

  std::string Target(const engine::Component& owner, const TemplateReference& reference) const {
    if (reference.target == TemplateReference::Target::Template)
      return reference.currentTemplate ? "template " + reference.currentTemplate(owner) : "?";
    if (reference.list) {
      std::string items;
      // Empty entries are kept as "none", so positions in the list stay visible.
      for (const engine::Object* target : reference.currentList(owner))
        items += (items.empty() ? "" : ", ") + Named(target);
      return "[" + items + "]";
    }
    return Named(reference.current ? reference.current(owner) : nullptr);
  }

  std::string Named(const engine::Object* target) const {
    if (target == nullptr)
      return "none";
    const auto* node = dynamic_cast<const engine::GameObject*>(target);
    std::string suffix;
    if (node == nullptr) {
      // The target must be a node or a component; the reference cast throws std::bad_cast for
      // another kind of object.
      const auto& component = dynamic_cast<const engine::Component&>(*target);
      node = component.gameObject();
      const ComponentType* type = m_registry.TypeOf(component);
      suffix = " " + (type ? type->Name() : std::string(typeid(component).name()));
    }
    return RelativePath(node) + suffix;
  }

  std::string RelativePath(const engine::GameObject* node) const {
    std::string path;
    // Builds the path from the leaf upwards: for root/A/B it is "B", then "A/B". The loop ends at
    // the root or past the top of a different tree, and the null check below tells these apart;
    // the root itself becomes ".".
    for (; node != nullptr && node != &m_root; node = node->GetParent())
      path = path.empty() ? node->GetName() : node->GetName() + "/" + path;
    if (node == nullptr)
      return "outside the tree";
    return path.empty() ? "." : path;
  }

  const engine::GameObject& m_root;
  const ComponentRegistry& m_registry;
  std::string m_text;
};

}  // namespace

std::string TemplateDump::Describe(const engine::GameObject& root,
                                   const ComponentRegistry& registry) {
  return Dumper(root, registry).Run();
}

}  // namespace ui
