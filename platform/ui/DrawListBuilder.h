#pragma once

#include <vector>

#include "platform/render/DrawList.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/RectTransform.h"

namespace ui {

// Walks the laid-out canvases in draw order (canvases by sorting order, then each tree
// parent before children, siblings in order) and emits graphics, clips and raycast targets.
class DrawListBuilder {
 public:
  DrawListBuilder(render::DrawList& list, GraphicRaycaster& raycaster)
      : m_list(list), m_raycaster(raycaster) {}

  void Build(const std::vector<Canvas*>& canvases);

 private:
  struct State {
    float alpha = 1.0f;
    bool blocksRaycasts = true;
    bool clipped = false;
    UiRect clip;
    const Camera* camera = nullptr;
  };

  void DrawNode(engine::GameObject& node, const RectTransform& rect, State state);

  render::DrawList& m_list;
  GraphicRaycaster& m_raycaster;
};

}  // namespace ui
