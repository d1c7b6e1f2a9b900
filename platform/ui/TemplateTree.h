#pragma once

#include <any>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/ui/ComponentType.h"
#include "platform/ui/UiMath.h"

namespace ui {

class RectTransform;

// The rect values a node sets; the rest keep the RectTransform's defaults.
struct TemplateRect {
  std::optional<Vector2> anchorMin;
  std::optional<Vector2> anchorMax;
  std::optional<Vector2> pivot;
  std::optional<Vector2> position;
  std::optional<Vector2> size;
  std::optional<Vector2> scale;
  std::optional<float> rotation;

  // This rect's values over `base` (a nested template's root under its outer node's).
  TemplateRect Over(const TemplateRect& base) const;
  void ApplyTo(RectTransform& rect) const;
};

// One reference of a component, resolved: a node index, a component on it, or a template.
struct TemplateLink {
  static constexpr int kNodeOnly = -1;
  static constexpr int kRectTransform = -2;
  // A list reference's first link carries no target, only the list's length.
  static constexpr int kListLength = -1;

  const TemplateReference* reference = nullptr;
  int node = -1;
  int component = kNodeOnly;
  int listIndex = kListLength;  // lists only: the entry this link fills
  size_t listLength = 0;        // lists only, on the length link
  engine::Prefab prefab;
};

struct TemplateComponent {
  const ComponentType* type = nullptr;
  std::vector<std::pair<const TemplateProperty*, std::any>> values;
  std::vector<TemplateLink> links;
};

struct TemplateNode {
  std::string name;
  int parent = -1;  // index of the parent node; -1 at the root
  TemplateRect rect;
  bool active = true;
  std::vector<TemplateComponent> components;
};

// A sprite address or language key a template uses, for the content checker.
struct TemplateAssetUse {
  TemplateProperty::Asset kind = TemplateProperty::Asset::None;
  std::string value;
  std::string nodePath;
};

// A template read, checked and linked: its nested templates expanded in place, every
// property converted and every reference resolved to a node index, so that building an
// instance only creates objects and writes values. Node 0 is the root; parents come before
// their children.
class TemplateTree {
 public:
  std::string name;  // "UI/AlertPopup"
  std::string file;
  std::vector<TemplateNode> nodes;
  std::vector<TemplateAssetUse> assets;

  // Fills `root` (which becomes node 0) with the template's objects and components.
  void Build(engine::GameObject& root) const;
  // "AlertPopup/Box/Title".
  std::string PathOf(int node) const;
  // The last part of the name: what an instance's root is called.
  std::string RootName() const;
};

}  // namespace ui
