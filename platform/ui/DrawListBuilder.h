#pragma once

#include <vector>

#include "platform/render/DrawList.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/RectTransform.h"

namespace ui {

// Walks the laid-out canvases in draw order (canvases by sorting order, then each tree
// parent before children, siblings in order) and emits graphics, clips and raycast targets.
// Build makes the list from nothing; Patch rewrites in place the entries of the nodes
// marked since (see UiChanges), as long as each still emits as many entries as before.
class DrawListBuilder {
 public:
  DrawListBuilder(render::DrawList& list, GraphicRaycaster& raycaster, render::DrawList& scratch)
      : m_list(list), m_raycaster(raycaster), m_scratch(scratch) {}

  void Build(const std::vector<Canvas*>& canvases);
  // False when a node now emits a different number of entries: Build the list instead.
  bool Patch(const std::vector<Canvas*>& canvases);

 private:
  // The state a node's children inherit, and its own entries in `out`.
  DrawState Emit(engine::GameObject& node, RectTransform& rect, const DrawState& state,
                 render::DrawList& out, bool& hasTarget, GraphicRaycaster::Target& target);
  void BuildNode(engine::GameObject& node, RectTransform& rect, const DrawState& state);
  bool PatchNode(engine::GameObject& node, RectTransform& rect, const DrawState& state, bool force);
  static DrawState CanvasState(const Canvas& canvas);

  render::DrawList& m_list;
  GraphicRaycaster& m_raycaster;
  render::DrawList& m_scratch;
};

}  // namespace ui
