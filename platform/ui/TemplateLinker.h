#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/TemplateError.h"
#include "platform/ui/TemplateTree.h"

namespace json {
class Value;
}

namespace ui {

// Turns one template document into a TemplateTree, checking everything a template can get
// wrong: unknown node or component properties, values of the wrong kind, duplicate sibling
// names, references that name no node or a node without the right component, and nested
// templates that do not exist or failed themselves. Every fault is reported with the file
// and the node path; a template with any fault gives no tree.
class TemplateLinker {
 public:
  // A nested template by the name its outer template gives, or nullptr with `error` set.
  using NestedLookup =
      std::function<const TemplateTree*(const std::string& name, std::string& error)>;
  // Another template for a reference field (a prefab made from it at run time).
  using PrefabLookup =
      std::function<std::optional<engine::Prefab>(const std::string& name, std::string& error)>;

  TemplateLinker(const ComponentRegistry& registry, NestedLookup nested, PrefabLookup prefabs);

  std::optional<TemplateTree> Link(const std::string& name, const std::string& file,
                                   const json::Value& document, std::vector<TemplateError>& errors);

  // The nested template names a document uses, in order (for load ordering).
  static std::vector<std::string> NestedNames(const json::Value& document);

 private:
  struct PendingComponents {
    int node;
    const json::Value* components;
  };

  void ReadNode(const json::Value& value, int parent, bool isRoot);
  bool ReadRect(const std::string& member, const json::Value& value, TemplateRect& rect, int node);
  void ExpandNested(const TemplateTree& nested, int node);
  // Components for nodes inside the nested template, by path: {"Label": {"Text": {...}}}.
  void ReadOverrides(int node, const json::Value& overrides);
  void ReadComponents(const PendingComponents& pending);
  void ReadComponent(int node, const std::string& typeName, const json::Value& members);
  struct PendingLink {
    int node;
    size_t component;
    const TemplateReference* reference;
    const json::Value* value;
    std::string where;
  };

  void ReadLink(const PendingLink& pending);
  void ReadListLink(const PendingLink& pending, TemplateComponent& component);
  // Points `link` at what `text` names for the reference; false, reported, when nothing fits.
  bool ResolveTarget(int node, const std::string& text, const TemplateReference& reference,
                     const std::string& where, TemplateLink& link);
  // The sprite addresses and language keys a value names, for the content checker.
  void RecordAssets(const TemplateProperty& property, const json::Value& value, int node);
  // The node a relative path names from `from`, or -1.
  int Resolve(int from, const std::string& path) const;
  int ChildNamed(int parent, const std::string& name) const;
  void Error(int node, std::string message);

  const ComponentRegistry& m_registry;
  NestedLookup m_nested;
  PrefabLookup m_prefabs;
  TemplateTree m_tree;
  std::vector<PendingComponents> m_pending;
  std::vector<PendingLink> m_links;
  std::vector<TemplateError>* m_errors = nullptr;
  size_t m_errorCount = 0;
};

}  // namespace ui
