#include "platform/ui/DrawListBuilder.h"

#include <algorithm>

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Mask.h"

namespace ui {

namespace {

DrawGeometry GeometryOf(const engine::GameObject& node, const RectTransform& rect, float alpha) {
  DrawGeometry geometry;
  const Affine2D& world = rect.CachedWorld();
  const UiRect& own = rect.CachedRect();
  geometry.object = &node;
  geometry.corners = {world.Apply({own.XMin(), own.YMin()}), world.Apply({own.XMin(), own.YMax()}),
                      world.Apply({own.XMax(), own.YMax()}), world.Apply({own.XMax(), own.YMin()})};
  Vector2 min = geometry.corners[0];
  Vector2 max = geometry.corners[0];
  for (const Vector2& corner : geometry.corners) {
    min = {std::min(min.x, corner.x), std::min(min.y, corner.y)};
    max = {std::max(max.x, corner.x), std::max(max.y, corner.y)};
  }
  geometry.bounds = UiRect::MinMax(min, max);
  geometry.size = own.Size();
  geometry.rotation = world.RotationDegrees();
  geometry.alpha = alpha;
  return geometry;
}

}  // namespace

void DrawListBuilder::Build(const std::vector<Canvas*>& canvases) {
  for (Canvas* canvas : canvases) {
    engine::GameObject& root = canvas->GetGameObject();
    if (const RectTransform* rect = RectTransform::Of(root)) {
      State state;
      state.camera = canvas->EventCamera();
      DrawNode(root, *rect, state);
    }
  }
}

void DrawListBuilder::DrawNode(engine::GameObject& node, const RectTransform& rect, State state) {
  Graphic* graphic = nullptr;
  const Mask* mask = nullptr;
  for (size_t i = 0; i < node.ComponentCount(); ++i) {
    engine::Component& component = node.GetComponentAt(i);
    if (!component.IsAlive() || !component.IsEnabled() || &component == &rect)
      continue;
    if (graphic == nullptr && (graphic = dynamic_cast<Graphic*>(&component)) != nullptr)
      continue;
    if (mask == nullptr && (mask = dynamic_cast<const Mask*>(&component)) != nullptr)
      continue;
    if (auto* group = dynamic_cast<const CanvasGroup*>(&component)) {
      state.alpha = group->ignoreParentGroups ? group->alpha : state.alpha * group->alpha;
      state.blocksRaycasts = group->ignoreParentGroups
                                 ? group->blocksRaycasts
                                 : state.blocksRaycasts && group->blocksRaycasts;
    }
  }
  const DrawGeometry geometry = GeometryOf(node, rect, state.alpha);
  if (graphic != nullptr) {
    if (mask == nullptr || mask->showMaskGraphic)
      graphic->Draw(m_list, geometry);
    if (graphic->raycastTarget && state.blocksRaycasts) {
      m_raycaster.Add({graphic, &node, rect.CachedWorld().Inverse(), rect.CachedRect(), state.clip,
                       state.clipped, state.camera});
    }
  }
  if (mask != nullptr) {
    state.clip = state.clipped ? state.clip.Intersect(geometry.bounds) : geometry.bounds;
    state.clipped = true;
    m_list.PushClip(&node, state.clip);
  }
  for (size_t i = 0; i < node.ChildCount(); ++i) {
    engine::GameObject& child = node.GetChild(i);
    if (!child.IsAlive() || !child.ActiveSelf())
      continue;
    if (const RectTransform* childRect = RectTransform::Of(child))
      DrawNode(child, *childRect, state);
  }
  if (mask != nullptr)
    m_list.PopClip(&node);
}

}  // namespace ui
