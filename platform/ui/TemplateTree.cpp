/*
 * Merges and applies optional rect values, and turns a linked list of nodes into live objects.
 * Building first creates objects, rects, components and property values in node order, then sets
 * references, then switches off inactive nodes. Both node and component indices must stay as they
 * were linked, as the references find their targets by them.
 */
#include "platform/ui/TemplateTree.h"

#include "platform/ui/RectTransform.h"

namespace ui {

// An unset value here leaves the base's value alone: a base with size [100, 40] and a pivot, under
// a rect that sets only size [200, 40], gives size [200, 40] and the base's pivot.
TemplateRect TemplateRect::Over(const TemplateRect& base) const {
  TemplateRect merged = base;
  auto take = [](auto& target, const auto& value) {
    if (value)
      target = value;
  };
  take(merged.anchorMin, anchorMin);
  take(merged.anchorMax, anchorMax);
  take(merged.pivot, pivot);
  take(merged.position, position);
  take(merged.size, size);
  take(merged.scale, scale);
  take(merged.rotation, rotation);
  return merged;
}

void TemplateRect::ApplyTo(RectTransform& rect) const {
  if (anchorMin)
    rect.SetAnchorMin(*anchorMin);
  if (anchorMax)
    rect.SetAnchorMax(*anchorMax);
  if (pivot)
    rect.SetPivot(*pivot);
  if (position)
    rect.SetAnchoredPosition(*position);
  if (size)
    rect.SetSizeDelta(*size);
  if (scale)
    rect.SetLocalScale(*scale);
  if (rotation)
    rect.SetLocalRotation(*rotation);
}

void TemplateTree::Build(engine::GameObject& root) const {
  std::vector<engine::GameObject*> objects(nodes.size(), nullptr);
  // Runs parallel to each node's component list, so a link's component number also finds the built
  // component.
  std::vector<std::vector<engine::Component*>> components(nodes.size());
  for (size_t i = 0; i < nodes.size(); ++i) {
    const TemplateNode& node = nodes[i];
    // A parent's index must be lower than its child's, or its pointer would still be null here.
    objects[i] = i == 0 ? &root : &CreateUiObject(*objects[node.parent], node.name);
    node.rect.ApplyTo(RectOf(*objects[i]));
    components[i].reserve(node.components.size());
    for (const TemplateComponent& component : node.components) {
      engine::Component& added = component.type->AddTo(*objects[i]);
      for (const auto& [property, value] : component.values)
        property->write(added, value);
      components[i].push_back(&added);
    }
  }
  // References last: every node and component they may name exists by now.
  for (size_t i = 0; i < nodes.size(); ++i) {
    for (size_t c = 0; c < nodes[i].components.size(); ++c) {
      engine::Component& owner = *components[i][c];
      for (const TemplateLink& link : nodes[i].components[c].links) {
        // Template links are handled before the node index is used, since they point at no node in
        // this tree.
        if (link.reference->target == TemplateReference::Target::Template) {
          link.reference->linkTemplate(owner, link.prefab);
          continue;
        }
        // A plain link also has the default listIndex of -1, so the list flag must be tested too.
        // The length link has to precede its items so that they have slots to fill.
        if (link.reference->list && link.listIndex == TemplateLink::kListLength) {
          link.reference->resize(owner, link.listLength);
          continue;
        }
        engine::GameObject& target = *objects[link.node];
        // Stays null for a link to the node alone.
        engine::Component* named = nullptr;
        if (link.component == TemplateLink::kRectTransform)
          named = &RectOf(target);
        else if (link.component >= 0)
          named = components[link.node][link.component];
        if (link.reference->list)
          link.reference->linkItem(owner, static_cast<size_t>(link.listIndex), target, named);
        else
          link.reference->link(owner, target, named);
      }
    }
  }
  // Runs backwards, so children are switched off before their parents, and only once all links are
  // set.
  for (size_t i = nodes.size(); i-- > 0;) {
    if (!nodes[i].active)
      objects[i]->SetActive(false);
  }
}

std::string TemplateTree::PathOf(int node) const {
  std::string path;
  // Climbs from the node to the root, putting each name in front: "Title", "Box/Title",
  // "AlertPopup/Box/Title". A node of -1 gives an empty path.
  for (int i = node; i >= 0; i = nodes[i].parent)
    path = path.empty() ? nodes[i].name : nodes[i].name + "/" + path;
  return path;
}

std::string TemplateTree::RootName() const {
  const size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace ui
