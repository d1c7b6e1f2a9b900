#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/ui/Camera.h"
#include "platform/ui/LayoutItem.h"
#include "platform/ui/UiMath.h"

namespace ui {

class CanvasGroup;
class ContentSizeFitter;
class Graphic;
class LayoutElement;
class LayoutGroup;
class Mask;

// What the draw walk hands down a subtree: the product of the canvas groups' alphas, their
// raycast blocking, the clip of the enclosing masks and the canvas's camera.
struct DrawState {
  float alpha = 1.0f;
  bool blocksRaycasts = true;
  bool clipped = false;
  UiRect clip;
  const Camera* camera = nullptr;

  bool operator==(const DrawState&) const = default;
};

// The layout and draw passes' memory of one node, kept on its RectTransform so that a frame
// revisits only what changed. Every property setter that affects layout or drawing marks it
// through UiChanges.
struct NodeCache {
  enum Dirt : uint8_t {
    kLayout = 1,       // own geometry to redo: fitter, rectangle, placement of the children
    kForce = 2,        // the node's place in the tree changed: redo its whole subtree
    kChildLayout = 4,  // a descendant has kLayout or kForce
    kDraw = 8,         // own draw-list entries and raycast target to redo
    kChildDraw = 16,   // a descendant has kDraw
  };
  uint8_t dirt = kLayout | kForce | kDraw;

  // The components layout and drawing look at, found again after the node's components change.
  bool partsValid = false;
  LayoutGroup* group = nullptr;
  ContentSizeFitter* fitter = nullptr;
  LayoutElement* element = nullptr;
  Graphic* graphic = nullptr;
  const Mask* mask = nullptr;
  std::vector<const CanvasGroup*> canvasGroups;

  // Min, preferred and flexible sizes, valid for one parent size and measure generation.
  bool measureValid = false;
  Vector2 measuredIn;
  uint32_t measureGeneration = 0;
  LayoutItem measure;

  // Where the last draw put the node: its own commands (graphic, clip push), its raycast
  // target (-1: none) and the state its children were drawn with.
  size_t firstCommand = 0;
  size_t commandCount = 0;
  std::ptrdiff_t target = -1;
  DrawState childState;
};

}  // namespace ui
