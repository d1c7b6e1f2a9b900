#pragma once

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/ui/LayoutItem.h"
#include "platform/ui/RectTransform.h"

namespace ui {

// The per-frame layout pass: top-down, each node first sizes itself to its content
// (ContentSizeFitter), then its layout group places its children, then the node's
// world geometry is cached for drawing and raycasts.
class LayoutSystem {
 public:
  static void LayoutTree(RectTransform& root);
  // A node's min, preferred and flexible sizes, inside a parent of `parentRect`.
  static LayoutItem Measure(RectTransform& rect, const UiRect& parentRect);
  // The children a layout group on `node` places (active, with a rectangle, not ignored);
  // `nodeRect` is the node's own rectangle.
  static std::vector<LayoutItem> LayoutChildren(const engine::GameObject& node,
                                                const UiRect& nodeRect);

 private:
  static void LayoutNode(RectTransform& rect, const UiRect& parentRect,
                         const Affine2D& parentWorld);
  static void ApplyFitter(RectTransform& rect, const UiRect& parentRect);
};

}  // namespace ui
