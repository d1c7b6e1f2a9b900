#pragma once

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/ui/LayoutItem.h"
#include "platform/ui/RectTransform.h"

namespace ui {

// The layout pass: top-down, each node first sizes itself to its content
// (ContentSizeFitter), then its layout group places its children, then the node's world
// geometry is cached for drawing and raycasts. Only nodes marked by a change (see
// UiChanges) and those under a node whose geometry moved are visited; measures are cached
// per node until their content changes.
class LayoutSystem {
 public:
  // `full`: every node of the tree, whatever was marked.
  static void LayoutTree(RectTransform& root, bool full = false);
  // A node's min, preferred and flexible sizes, inside a parent of `parentRect`.
  static LayoutItem Measure(RectTransform& rect, const UiRect& parentRect);
  // The children a layout group on `node` places (active, with a rectangle, not ignored);
  // `nodeRect` is the node's own rectangle.
  static std::vector<LayoutItem> LayoutChildren(const engine::GameObject& node,
                                                const UiRect& nodeRect);

 private:
  static void CollectChildren(const engine::GameObject& node, const UiRect& nodeRect,
                              std::vector<LayoutItem>& items);
  static void LayoutNode(RectTransform& rect, const UiRect& parentRect, const Affine2D& parentWorld,
                         bool force);
  static void ApplyFitter(RectTransform& rect, const UiRect& parentRect);
};

}  // namespace ui
