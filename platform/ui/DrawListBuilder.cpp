/*
 * Turns laid-out canvas trees into draw commands and raycast targets, using rectangles and world
 * transforms already cached on each RectTransform. Emit produces one node's own entries for both
 * paths: BuildNode appends them and records their positions in the node's cache, and PatchNode
 * later overwrites exactly those positions. A Patch therefore relies on an earlier Build of the
 * same lists, and after it returns false the list may be partly rewritten until Build runs again.
 */
#include "platform/ui/DrawListBuilder.h"

#include <algorithm>
#include <utility>

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Mask.h"

namespace ui {

namespace {

constexpr uint8_t kDrawBits = NodeCache::kDraw | NodeCache::kChildDraw;

DrawGeometry GeometryOf(const engine::GameObject& node, const RectTransform& rect, float alpha) {
  DrawGeometry geometry;
  const Affine2D& world = rect.CachedWorld();
  const UiRect& own = rect.CachedRect();
  geometry.object = &node;
  geometry.corners = {world.Apply({own.XMin(), own.YMin()}), world.Apply({own.XMin(), own.YMax()}),
                      world.Apply({own.XMax(), own.YMax()}), world.Apply({own.XMax(), own.YMin()})};
  // Grows an axis-aligned box round the transformed corners. A 10x10 square turned 45 degrees gets
  // bounds about 14.1 wide, while `size` stays 10.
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

template <typename Visit>
void ForEachDrawnChild(engine::GameObject& node, Visit visit) {
  for (size_t i = 0; i < node.ChildCount(); ++i) {
    engine::GameObject& child = node.GetChild(i);
    // Skipping a child skips its whole subtree, as does a missing RectTransform. A visitor
    // returning false ends the loop.
    if (!child.IsAlive() || !child.ActiveSelf())
      continue;
    if (RectTransform* childRect = RectTransform::Of(child)) {
      if (!visit(child, *childRect))
        return;
    }
  }
}

}  // namespace

DrawState DrawListBuilder::CanvasState(const Canvas& canvas) {
  DrawState state;
  state.camera = canvas.EventCamera();
  return state;
}

DrawState DrawListBuilder::Emit(engine::GameObject& node, RectTransform& rect,
                                const DrawState& inherited, render::DrawList& out, bool& hasTarget,
                                GraphicRaycaster::Target& target) {
  const NodeCache& parts = rect.Parts();
  DrawState state = inherited;
  for (const CanvasGroup* group : parts.canvasGroups) {
    const bool ignore = group->GetIgnoreParentGroups();
    // With 0.5 inherited, a group of alpha 0.5 gives 0.25, but 0.5 if it ignores its parents.
    state.alpha = ignore ? group->GetAlpha() : state.alpha * group->GetAlpha();
    state.blocksRaycasts =
        ignore ? group->GetBlocksRaycasts() : state.blocksRaycasts && group->GetBlocksRaycasts();
  }
  const DrawGeometry geometry = GeometryOf(node, rect, state.alpha);
  hasTarget = false;
  if (Graphic* graphic = parts.graphic) {
    // A mask that hides its graphic stops only the drawing; the graphic can still become a raycast
    // target below.
    if (parts.mask == nullptr || parts.mask->GetShowMaskGraphic())
      graphic->Draw(out, geometry);
    if (graphic->IsRaycastTarget() && state.blocksRaycasts) {
      hasTarget = true;
      target = {graphic,           &node,      rect.CachedWorld().Inverse(),
                rect.CachedRect(), state.clip, state.clipped,
                state.camera};
    }
  }
  if (parts.mask != nullptr) {
    // Set after the target is filled in, so a mask clips its descendants but not its own target.
    // The clip is the bounding box, even for a rotated mask.
    state.clip = state.clipped ? state.clip.Intersect(geometry.bounds) : geometry.bounds;
    state.clipped = true;
    out.PushClip(&node, state.clip);
  }
  return state;
}

void DrawListBuilder::Build(const std::vector<Canvas*>& canvases) {
  m_list.Clear();
  m_raycaster.Clear();
  for (Canvas* canvas : canvases) {
    engine::GameObject& root = canvas->GetGameObject();
    if (RectTransform* rect = RectTransform::Of(root))
      BuildNode(root, *rect, CanvasState(*canvas));
  }
}

void DrawListBuilder::BuildNode(engine::GameObject& node, RectTransform& rect,
                                const DrawState& state) {
  NodeCache& cache = rect.Cache();
  bool hasTarget = false;
  GraphicRaycaster::Target target;
  // If the list grows from 7 to 9 entries in Emit, the node owns entries 7 and 8, and its children
  // start at 9.
  cache.firstCommand = m_list.Size();
  cache.childState = Emit(node, rect, state, m_list, hasTarget, target);
  cache.commandCount = m_list.Size() - cache.firstCommand;
  cache.target = -1;
  if (hasTarget) {
    cache.target = static_cast<std::ptrdiff_t>(m_raycaster.TargetCount());
    m_raycaster.Add(std::move(target));
  }
  cache.dirt &= static_cast<uint8_t>(~kDrawBits);
  ForEachDrawnChild(node, [&](engine::GameObject& child, RectTransform& childRect) {
    BuildNode(child, childRect, cache.childState);
    return true;
  });
  // Popped after the children and left out of commandCount, so patching the node never touches
  // this entry.
  if (rect.Parts().mask != nullptr)
    m_list.PopClip(&node);
}

bool DrawListBuilder::Patch(const std::vector<Canvas*>& canvases) {
  for (Canvas* canvas : canvases) {
    engine::GameObject& root = canvas->GetGameObject();
    if (RectTransform* rect = RectTransform::Of(root)) {
      if (!PatchNode(root, *rect, CanvasState(*canvas), false))
        return false;
    }
  }
  return true;
}

bool DrawListBuilder::PatchNode(engine::GameObject& node, RectTransform& rect,
                                const DrawState& state, bool force) {
  NodeCache& cache = rect.Cache();
  // Neither this node nor a descendant is marked, and the inherited state is unchanged, so the
  // whole subtree is skipped.
  if (!force && (cache.dirt & kDrawBits) == 0)
    return true;
  bool childForce = force;
  if (force || (cache.dirt & NodeCache::kDraw) != 0) {
    // The recursion shares one scratch list, so its entries are moved out before any child is
    // visited.
    m_scratch.Clear();
    bool hasTarget = false;
    GraphicRaycaster::Target target;
    const DrawState childState = Emit(node, rect, state, m_scratch, hasTarget, target);
    // Cached positions of later nodes hold only while the counts stay equal; one entry more or
    // less would shift them all.
    if (m_scratch.Size() != cache.commandCount || hasTarget != (cache.target >= 0))
      return false;
    for (size_t i = 0; i < cache.commandCount; ++i)
      m_list.At(cache.firstCommand + i) = std::move(m_scratch.At(i));
    if (hasTarget)
      m_raycaster.Set(static_cast<size_t>(cache.target), std::move(target));
    // A new alpha, clip or other inherited value affects unmarked children too, so they are all
    // emitted again.
    if (!(childState == cache.childState)) {
      cache.childState = childState;
      childForce = true;
    }
  }
  cache.dirt &= static_cast<uint8_t>(~NodeCache::kDraw);
  bool patched = true;
  ForEachDrawnChild(node, [&](engine::GameObject& child, RectTransform& childRect) {
    patched = PatchNode(child, childRect, cache.childState, childForce);
    return patched;
  });
  // Cleared only once every visited child succeeded.
  if (patched)
    cache.dirt &= static_cast<uint8_t>(~NodeCache::kChildDraw);
  return patched;
}

}  // namespace ui
