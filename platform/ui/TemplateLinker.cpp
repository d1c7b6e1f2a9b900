/*
 * Turns one parsed JSON template into a flat TemplateTree, whose nodes sit in one array and name
 * their parent by index. Link works in three passes: ReadNode lays out the nodes and copies nested
 * templates in, ReadComponents fills in components, and ReadLink turns path texts into node and
 * component indices. The passes hand work on through m_pending and m_links, which point into the
 * JSON document, so the document must stay alive during the call. Reading goes on after a fault to
 * collect more of them, but a tree with a fault is not returned.
 */
#include "platform/ui/TemplateLinker.h"

#include <algorithm>

#include "platform/json/Value.h"
#include "platform/ui/RectTransform.h"

namespace ui {

namespace {

// A name added here also needs a branch in ReadNode or ReadRect: one that neither handles ends in
// ReadRect's last branch and is stored as the scale.
constexpr const char* kNodeMembers[] = {"name",     "template",   "anchors",  "pivot",
                                        "position", "size",       "scale",    "rotation",
                                        "active",   "components", "children", "overrides"};

bool IsNodeMember(std::string_view member) {
  return std::find(std::begin(kNodeMembers), std::end(kNodeMembers), member) !=
         std::end(kNodeMembers);
}

// "stretch" (fill the parent), [x, y] (one point) or [minX, minY, maxX, maxY].
std::string ReadAnchors(const json::Value& value, TemplateRect& rect) {
  if (value.IsString() && value.AsString() == "stretch") {
    rect.anchorMin = Vector2{0, 0};
    rect.anchorMax = Vector2{1, 1};
    // A zero size makes the rectangle match its parent exactly. A size read earlier is kept and
    // one read later overwrites this, so the order of the two members does not matter.
    if (!rect.size)
      rect.size = Vector2{0, 0};
    return {};
  }
  const auto& items = value.Items();
  const bool numbers = value.IsArray() && std::all_of(items.begin(), items.end(),
                                                      [](auto& item) { return item.IsNumber(); });
  if (numbers && items.size() == 2) {
    const Vector2 point{static_cast<float>(items[0].AsNumber()),
                        static_cast<float>(items[1].AsNumber())};
    rect.anchorMin = point;
    rect.anchorMax = point;
    return {};
  }
  if (numbers && items.size() == 4) {
    rect.anchorMin =
        Vector2{static_cast<float>(items[0].AsNumber()), static_cast<float>(items[1].AsNumber())};
    rect.anchorMax =
        Vector2{static_cast<float>(items[2].AsNumber()), static_cast<float>(items[3].AsNumber())};
    return {};
  }
  return "expected \"stretch\", [x, y] or [minX, minY, maxX, maxY]";
}

std::string Join(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names)
    text += (text.empty() ? "" : ", ") + name;
  return text;
}

}  // namespace

TemplateLinker::TemplateLinker(const ComponentRegistry& registry, NestedLookup nested,
                               PrefabLookup prefabs)
    : m_registry(registry), m_nested(std::move(nested)), m_prefabs(std::move(prefabs)) {}

std::optional<TemplateTree> TemplateLinker::Link(const std::string& name, const std::string& file,
                                                 const json::Value& document,
                                                 std::vector<TemplateError>& errors) {
  // Clears what an earlier call left behind. Faults are counted separately because the caller's
  // list may already hold those of other templates, which must not fail this one.
  m_tree = TemplateTree();
  m_tree.name = name;
  m_tree.file = file;
  m_pending.clear();
  m_links.clear();
  m_errors = &errors;
  m_errorCount = 0;
  ReadNode(document, -1, true);
  // Components after the whole tree exists, so references can name any node of it.
  for (const PendingComponents& pending : m_pending)
    ReadComponents(pending);
  // References once every component exists, so they can name a component on any node.
  for (const PendingLink& link : m_links)
    ReadLink(link);
  if (m_errorCount > 0)
    return std::nullopt;
  return std::move(m_tree);
}

void TemplateLinker::Error(int node, std::string message) {
  ++m_errorCount;
  // A negative node means there is no entry to build a path from, so the root's name is used.
  m_errors->push_back(
      {m_tree.file, node >= 0 ? m_tree.PathOf(node) : m_tree.RootName(), std::move(message)});
}

// Adds the node, copies in a nested template if one is named, applies the node's own members, then
// goes on to its children. Components are only queued here. A node that cannot be added is
// reported against its parent and its subtree is skipped.
void TemplateLinker::ReadNode(const json::Value& value, int parent, bool isRoot) {
  if (!value.IsObject()) {
    Error(parent,
          "a node must be an object, found " + std::string(json::Value::KindName(value.GetKind())));
    return;
  }
  std::string name = m_tree.RootName();
  if (!isRoot) {
    const json::Value* given = value.Find("name");
    // Paths are split at "/", so a name containing one could not be reached by a reference.
    if (!given || !given->IsString() || given->AsString().empty() ||
        given->AsString().find('/') != std::string::npos) {
      Error(parent, "a child node needs a \"name\" (a text without \"/\")");
      return;
    }
    name = given->AsString();
    // Sibling names must differ, since ChildNamed returns the first match and the second would be
    // out of reach.
    if (ChildNamed(parent, name) >= 0) {
      Error(parent, "two children are named \"" + name + "\"");
      return;
    }
  } else if (value.Find("name") != nullptr) {
    Error(-1, "the root takes its name from the file; \"name\" is not allowed there");
  }

  // Later steps use this index instead of a reference, because adding more nodes can move the
  // array. Parents are added before their children, so a parent's index is the lower one.
  const int index = static_cast<int>(m_tree.nodes.size());
  m_tree.nodes.push_back({name, parent, {}, true, {}});

  const json::Value* nestedName = value.Find("template");
  if (nestedName != nullptr) {
    std::string error;
    const TemplateTree* nested =
        nestedName->IsString() ? m_nested(nestedName->AsString(), error) : nullptr;
    if (!nestedName->IsString())
      error = "\"template\" must be a template name";
    if (nested == nullptr) {
      Error(index, error);
      // Stops here so that overrides are not also reported as naming nodes that were never copied
      // in.
      return;
    }
    if (value.Find("children"))
      Error(index, "a nested template takes no \"children\" of its own");
    // Must run before the members are read, so that this file's rectangle and active flag are
    // applied over the nested root's.
    ExpandNested(*nested, index);
  }

  TemplateRect rect;
  for (const auto& [member, field] : value.Members()) {
    if (!IsNodeMember(member)) {
      Error(index, "unknown node property \"" + member + "\"");
    } else if (member == "active") {
      if (field.IsBool())
        m_tree.nodes[index].active = field.AsBool();
      else
        Error(index, "active: " + KindMismatch("true or false", field));
    } else if (member != "name" && member != "template" && member != "components" &&
               member != "children" && member != "overrides") {
      ReadRect(member, field, rect, index);
    }
  }
  // Combines the fields given here with the rectangle already on the node, which is the nested
  // root's if there is one.
  m_tree.nodes[index].rect = rect.Over(m_tree.nodes[index].rect);

  if (const json::Value* components = value.Find("components")) {
    // Queued ahead of this node's overrides, so where both name the same component the override is
    // read later.
    if (components->IsObject())
      m_pending.push_back({index, components});
    else
      Error(index, "components: " + KindMismatch("an object of components by kind", *components));
  }
  if (nestedName != nullptr) {
    if (const json::Value* overrides = value.Find("overrides"))
      ReadOverrides(index, *overrides);
    return;
  }
  if (value.Find("overrides"))
    Error(index, "\"overrides\" belong to a node that nests a template");
  if (const json::Value* children = value.Find("children")) {
    if (!children->IsArray()) {
      Error(index, "children: " + KindMismatch("a list of nodes", *children));
      return;
    }
    for (const json::Value& child : children->Items())
      ReadNode(child, index, false);
  }
}

// Reads one rectangle member into its optional field, leaving members the file omits unset. The
// value is stored even when reading it failed; the reported fault already keeps the tree from
// being returned.
bool TemplateLinker::ReadRect(const std::string& member, const json::Value& value,
                              TemplateRect& rect, int node) {
  std::string error;
  if (member == "anchors") {
    error = ReadAnchors(value, rect);
  } else if (member == "rotation") {
    float rotation = 0;
    error = TemplateValueCodec<float>::Read(value, rotation);
    rect.rotation = rotation;
  } else {
    Vector2 vector;
    error = TemplateValueCodec<Vector2>::Read(value, vector);
    if (member == "pivot")
      rect.pivot = vector;
    else if (member == "position")
      rect.position = vector;
    else if (member == "size")
      rect.size = vector;
    else
      rect.scale = vector;
  }
  if (!error.empty())
    Error(node, member + ": " + error);
  return error.empty();
}

void TemplateLinker::ReadOverrides(int node, const json::Value& overrides) {
  if (!overrides.IsObject()) {
    Error(node, "overrides: " + KindMismatch("an object of node paths", overrides));
    return;
  }
  for (const auto& [path, components] : overrides.Members()) {
    // Paths start at the nesting node, so "." means the nested template's root. This works because
    // ExpandNested has already added the copied nodes.
    const int target = Resolve(node, path);
    if (target < 0)
      Error(node, "overrides: \"" + path + "\" names no node of the nested template");
    else if (!components.IsObject())
      Error(node,
            "overrides: " + path + ": " + KindMismatch("an object of components", components));
    else
      m_pending.push_back({target, &components});
  }
}

// Merges the nested root into the existing node and appends the others, then moves parent and link
// indices to their new places. Components are copied in their old order, so component indices
// inside links stay correct.
void TemplateLinker::ExpandNested(const TemplateTree& nested, int node) {
  const int base = node;
  // With five nodes present and node 4 nesting a three-node template, the offset is 4: nested
  // nodes 1 and 2 become 5 and 6, and nested root 0 becomes 4.
  const int offset = static_cast<int>(m_tree.nodes.size()) - 1;  // nested node k>0 -> k+offset
  auto map = [base, offset](int k) { return k == 0 ? base : k + offset; };
  // This reference may dangle once the loop below appends nodes, so it is used only before it.
  TemplateNode& outer = m_tree.nodes[node];
  outer.rect = nested.nodes[0].rect;
  outer.active = nested.nodes[0].active;
  outer.components = nested.nodes[0].components;
  for (size_t k = 1; k < nested.nodes.size(); ++k) {
    TemplateNode copy = nested.nodes[k];
    copy.parent = map(copy.parent);
    m_tree.nodes.push_back(std::move(copy));
  }
  for (size_t k = 0; k < nested.nodes.size(); ++k) {
    for (TemplateComponent& component : m_tree.nodes[map(static_cast<int>(k))].components) {
      for (TemplateLink& link : component.links) {
        // Links with a negative node point at no node of the tree and have no index to move.
        if (link.node >= 0)
          link.node = map(link.node);
      }
    }
  }
  const std::string prefix = m_tree.PathOf(node);
  // Swaps the nested root's name for the path of this node: "RewardItem/Icon" nested at
  // "AlertPopup/Item" becomes "AlertPopup/Item/Icon".
  const size_t rootLength = nested.RootName().size();
  for (const TemplateAssetUse& use : nested.assets)
    m_tree.assets.push_back({use.kind, use.value, prefix + use.nodePath.substr(rootLength)});
}

void TemplateLinker::ReadComponents(const PendingComponents& pending) {
  for (const auto& [typeName, members] : pending.components->Members())
    ReadComponent(pending.node, typeName, members);
}

// Converts properties at once but queues references, whose targets may not have been read yet. A
// bad member is reported and the rest are still read.
void TemplateLinker::ReadComponent(int node, const std::string& typeName,
                                   const json::Value& members) {
  const ComponentType* type = m_registry.Find(typeName);
  if (type == nullptr) {
    Error(node, "unknown component \"" + typeName + "\"");
    return;
  }
  if (!members.IsObject()) {
    Error(node, typeName + ": " + KindMismatch("an object of properties", members));
    return;
  }
  // On a node that came from a nested template, a kind it already has takes these values
  // on top of its own.
  auto& existing = m_tree.nodes[node].components;
  auto same = std::find_if(existing.begin(), existing.end(),
                           [type](const TemplateComponent& c) { return c.type == type; });
  // Links need the component's position before it is stored. For a new kind that is the current
  // end of the list, where it is appended below; nothing is removed or reordered, so stored
  // positions stay valid.
  const size_t slot =
      same != existing.end() ? static_cast<size_t>(same - existing.begin()) : existing.size();
  TemplateComponent component;
  component.type = type;
  for (const auto& [member, value] : members.Members()) {
    const std::string where = typeName + "." + member;
    if (const TemplateProperty* property = type->FindProperty(member)) {
      std::any converted;
      std::string error = property->read(value, converted);
      if (!error.empty()) {
        Error(node, where + ": " + error);
        continue;
      }
      if (property->asset != TemplateProperty::Asset::None)
        RecordAssets(*property, value, node);
      component.values.emplace_back(property, std::move(converted));
    } else if (const TemplateReference* reference = type->FindReference(member)) {
      m_links.push_back({node, slot, reference, &value, where});
    } else {
      Error(node, "unknown property \"" + member + "\" of " + typeName);
    }
  }
  if (slot < existing.size()) {
    TemplateComponent& merged = existing[slot];
    // Added after the nested template's values without removing them, so a property given in both
    // places appears twice, with this file's value last.
    for (auto& value : component.values)
      merged.values.push_back(std::move(value));
  } else {
    existing.push_back(std::move(component));
  }
}

// Notes the assets that a property names, with the node using them. Empty texts and items that are
// not texts are passed over.
void TemplateLinker::RecordAssets(const TemplateProperty& property, const json::Value& value,
                                  int node) {
  // A list of keys may mix language keys ("^...") with texts shown as they stand.
  const bool list = value.IsArray();
  for (const json::Value& item : list ? value.Items() : std::vector<json::Value>{value}) {
    if (!item.IsString() || item.AsString().empty())
      continue;
    // From the list ["^ok", "5"] only "^ok" is recorded. A single text is recorded whatever its
    // first character.
    if (list && property.asset == TemplateProperty::Asset::TextKey && item.AsString()[0] != '^')
      continue;
    m_tree.assets.push_back({property.asset, item.AsString(), m_tree.PathOf(node)});
  }
}

void TemplateLinker::ReadLink(const PendingLink& pending) {
  const int node = pending.node;
  const TemplateReference& reference = *pending.reference;
  const json::Value& value = *pending.value;
  const std::string& where = pending.where;
  // The component exists by now, since the previous pass has finished, and resolving a target does
  // not change the component list.
  TemplateComponent& component = m_tree.nodes[node].components[pending.component];
  // Null is accepted and adds no link.
  if (value.IsNull())
    return;
  if (reference.list) {
    ReadListLink(pending, component);
    return;
  }
  if (!value.IsString() || value.AsString().empty()) {
    Error(node, where + ": " + KindMismatch("a relative node path", value));
    return;
  }
  TemplateLink link;
  link.reference = &reference;
  if (ResolveTarget(node, value.AsString(), reference, where, link))
    component.links.push_back(std::move(link));
}

// Stores a list as one link carrying its length, followed by one link per item carrying its
// position.
void TemplateLinker::ReadListLink(const PendingLink& pending, TemplateComponent& component) {
  const TemplateReference& reference = *pending.reference;
  const json::Value& value = *pending.value;
  const bool paths =
      value.IsArray() && std::all_of(value.Items().begin(), value.Items().end(), [](auto& item) {
        return item.IsString() && !item.AsString().empty();
      });
  if (!paths) {
    Error(pending.node,
          pending.where + ": " + KindMismatch("a list of relative node paths", value));
    return;
  }
  // The list as this file gives it replaces the nested template's whole list.
  std::erase_if(component.links,
                [&reference](const TemplateLink& link) { return link.reference == &reference; });
  // Added even for an empty list, so "no items" is recorded with length 0 and differs from a list
  // that was not given.
  TemplateLink length;
  length.reference = &reference;
  length.listLength = value.Items().size();
  // Gathered separately, so the component receives the whole list or none of it.
  std::vector<TemplateLink> items;
  for (size_t i = 0; i < value.Items().size(); ++i) {
    TemplateLink item;
    item.reference = &reference;
    item.listIndex = static_cast<int>(i);
    const std::string where = pending.where + "[" + std::to_string(i) + "]";
    if (!ResolveTarget(pending.node, value.Items()[i].AsString(), reference, where, item))
      return;
    items.push_back(std::move(item));
  }
  component.links.push_back(std::move(length));
  for (TemplateLink& item : items)
    component.links.push_back(std::move(item));
}

// Fills in the part of the link that the target kind needs: a prefab for a template, a node index
// otherwise, plus a component index when a component is wanted. Returns false after reporting a
// fault.
bool TemplateLinker::ResolveTarget(int node, const std::string& text,
                                   const TemplateReference& reference, const std::string& where,
                                   TemplateLink& link) {
  if (reference.target == TemplateReference::Target::Template) {
    std::string error;
    std::optional<engine::Prefab> prefab = m_prefabs(text, error);
    if (!prefab) {
      Error(node, where + ": " + error);
      return false;
    }
    link.prefab = std::move(*prefab);
    return true;
  }
  link.node = Resolve(node, text);
  if (link.node < 0) {
    Error(node, where + ": \"" + text + "\" names no node");
    return false;
  }
  if (reference.target == TemplateReference::Target::Component) {
    // Rectangles are kept on the node, not in its component list, so this sample object is used to
    // ask whether the reference would take one.
    static const RectTransform kRectProbe;
    const auto& targets = m_tree.nodes[link.node].components;
    auto fits = [&reference](const TemplateComponent& candidate) {
      return candidate.type->Satisfies(reference);
    };
    // The first fitting component wins, and listed components are preferred to the rectangle.
    auto found = std::find_if(targets.begin(), targets.end(), fits);
    if (found != targets.end()) {
      link.component = static_cast<int>(found - targets.begin());
    } else if (reference.accepts(kRectProbe)) {
      link.component = TemplateLink::kRectTransform;
    } else {
      Error(node, where + ": \"" + text + "\" has no " +
                      Join(m_registry.NamesSatisfying(reference)) + " component");
      return false;
    }
  }
  return true;
}

int TemplateLinker::ChildNamed(int parent, const std::string& name) const {
  // The search can start after the parent because children have higher indices. It also covers
  // nodes copied from nested templates.
  for (size_t i = static_cast<size_t>(parent) + 1; i < m_tree.nodes.size(); ++i) {
    if (m_tree.nodes[i].parent == parent && m_tree.nodes[i].name == name)
      return static_cast<int>(i);
  }
  return -1;
}

// Follows a path one part at a time and gives -1 as soon as a part leads nowhere, including ".."
// from the root. For "../Title" it moves to the parent, then to that node's child "Title". An
// empty path or a trailing slash yields an empty part, which matches no child.
int TemplateLinker::Resolve(int from, const std::string& path) const {
  int node = from;
  size_t start = 0;
  while (node >= 0 && start <= path.size()) {
    // A missing slash gives npos, which the minimum turns into the end of the text; the next start
    // then lies past it and ends the loop.
    const size_t slash = std::min(path.find('/', start), path.size());
    const std::string part = path.substr(start, slash - start);
    if (part == "..")
      node = m_tree.nodes[node].parent;
    else if (part != ".")
      node = ChildNamed(node, part);
    start = slash + 1;
  }
  return node;
}

// Collects nested template names from the raw JSON without linking anything. Repeated names are
// kept, and values of the wrong kind are passed over without a fault.
std::vector<std::string> TemplateLinker::NestedNames(const json::Value& document) {
  std::vector<std::string> names;
  std::vector<const json::Value*> stack{&document};
  while (!stack.empty()) {
    const json::Value* node = stack.back();
    stack.pop_back();
    if (!node->IsObject())
      continue;
    if (const json::Value* name = node->Find("template"); name && name->IsString())
      names.push_back(name->AsString());
    if (const json::Value* children = node->Find("children"); children && children->IsArray()) {
      // Pushed in reverse because the stack hands back the last entry first, so names come out in
      // document order.
      for (auto it = children->Items().rbegin(); it != children->Items().rend(); ++it)
        stack.push_back(&*it);
    }
  }
  return names;
}

}  // namespace ui
