/*
 * Computes the sizes and world geometry of a node tree. LayoutNode walks down: a marked node is
 * fitted, its rectangle and transform are cached, its group arranges the children, and then the
 * children are visited and read that fresh geometry. Measure works from the bottom up, as a group
 * needs its children's sizes first, and keeps its results in each NodeCache. The item buffers,
 * their depth and g_resetParts are shared by the pass, so two passes must not run at the same
 * time.
 */
#include "platform/ui/LayoutSystem.h"

#include <deque>

#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/UiChanges.h"

namespace ui {

namespace {

void Override(float& value, float replacement) {
  if (replacement >= 0.0f)
    value = replacement;
}

// Reused lists of children, one per depth of nested groups being measured or arranged.
std::deque<std::vector<LayoutItem>> g_itemBuffers;  // a deque: deeper ones never move these
// Index of the next free buffer, equal to the number of ItemBuffers alive.
size_t g_itemDepth = 0;
// A full pass finds every node's components again.
bool g_resetParts = false;

// Borrows the buffer of the current depth for one scope. Scopes nest, so the destructor gives it
// back by lowering the depth, and the list keeps its capacity for the next use. A copy would lower
// the depth twice, hence the deleted copy operations.
class ItemBuffer {
 public:
  ItemBuffer() {
    if (g_itemBuffers.size() <= g_itemDepth)
      g_itemBuffers.emplace_back();
    m_depth = g_itemDepth++;
    // The previous user of this depth left its items behind.
    g_itemBuffers[m_depth].clear();
  }
  ~ItemBuffer() { --g_itemDepth; }
  ItemBuffer(const ItemBuffer&) = delete;
  ItemBuffer& operator=(const ItemBuffer&) = delete;
  std::vector<LayoutItem>& Items() { return g_itemBuffers[m_depth]; }

 private:
  size_t m_depth;
};

}  // namespace

LayoutItem LayoutSystem::Measure(RectTransform& rect, const UiRect& parentRect) {
  NodeCache& cache = rect.Cache();
  const Vector2 parentSize = parentRect.Size();
  // The parent's size is part of the key because stretched anchors tie the node's own size to it,
  // and with that the height of a wrapping text. The generation lets one counter outdate the
  // measures of all nodes at once.
  if (cache.measureValid && cache.measuredIn == parentSize &&
      cache.measureGeneration == UiChanges::MeasureGeneration()) {
    return cache.measure;
  }
  const NodeCache& parts = rect.Parts();
  LayoutItem item;
  item.rect = &rect;
  const UiRect own = rect.RectIn(parentRect);
  item.size = own.Size();
  // A group takes precedence over a graphic on the same node, which is then not asked. With
  // neither, the preferred size keeps its default unless an element sets it.
  if (parts.group != nullptr) {
    ItemBuffer children;
    CollectChildren(rect.GetGameObject(), own, children.Items());
    item.preferred = parts.group->PreferredSize(children.Items());
  } else if (parts.graphic != nullptr) {
    if (auto preferred = parts.graphic->PreferredSize(own.width))
      item.preferred = *preferred;
  }
  // Applied last so that an element's values win over measured ones. Min and flexible sizes have
  // no other source here.
  if (const LayoutElement* element = parts.element) {
    Override(item.min.x, element->GetMinWidth());
    Override(item.min.y, element->GetMinHeight());
    Override(item.preferred.x, element->GetPreferredWidth());
    Override(item.preferred.y, element->GetPreferredHeight());
    Override(item.flexible.x, element->GetFlexibleWidth());
    Override(item.flexible.y, element->GetFlexibleHeight());
  }
  cache.measure = item;
  cache.measuredIn = parentSize;
  cache.measureGeneration = UiChanges::MeasureGeneration();
  cache.measureValid = true;
  return item;
}

void LayoutSystem::CollectChildren(const engine::GameObject& node, const UiRect& nodeRect,
                                   std::vector<LayoutItem>& items) {
  for (size_t i = 0; i < node.ChildCount(); ++i) {
    engine::GameObject& child = node.GetChild(i);
    if (!child.IsAlive() || !child.ActiveSelf())
      continue;
    RectTransform* rect = RectTransform::Of(child);
    if (rect == nullptr)
      continue;
    // Tested before Measure, so an ignored child's subtree is not measured for the group.
    const LayoutElement* element = rect->Parts().element;
    if (element != nullptr && element->GetIgnoreLayout())
      continue;
    items.push_back(Measure(*rect, nodeRect));
  }
}

// Fills a list of its own rather than a shared buffer, so the result stays intact through later
// passes. The items still point at the nodes' rectangles.
std::vector<LayoutItem> LayoutSystem::LayoutChildren(const engine::GameObject& node,
                                                     const UiRect& nodeRect) {
  std::vector<LayoutItem> items;
  CollectChildren(node, nodeRect, items);
  return items;
}

void LayoutSystem::ApplyFitter(RectTransform& rect, const UiRect& parentRect) {
  // Not null here: LayoutNode calls this only for a node that has a fitter.
  const ContentSizeFitter* fitter = rect.Parts().fitter;
  using Fit = ContentSizeFitter::FitMode;
  const Fit modes[2] = {fitter->GetHorizontalFit(), fitter->GetVerticalFit()};
  if (modes[0] == Fit::Unconstrained && modes[1] == Fit::Unconstrained)
    return;
  const LayoutItem item = Measure(rect, parentRect);
  Vector2 sizeDelta = rect.GetSizeDelta();
  for (int axis = 0; axis < 2; ++axis) {
    if (modes[axis] == Fit::Unconstrained)
      continue;
    const float size = modes[axis] == Fit::MinSize ? item.min[axis] : item.preferred[axis];
    // A rectangle's size is its size delta plus the anchors' share of the parent, solved here for
    // the delta. For a width of 120 in a 400-wide parent with anchors 0.25 and 0.5, that is 120 -
    // 400 * 0.25 = 20.
    sizeDelta[axis] =
        size - parentRect.Size()[axis] * (rect.GetAnchorMax()[axis] - rect.GetAnchorMin()[axis]);
  }
  rect.SetSizeDelta(sizeDelta);
}

void LayoutSystem::LayoutNode(RectTransform& rect, const UiRect& parentRect,
                              const Affine2D& parentWorld, bool force) {
  NodeCache& cache = rect.Cache();
  constexpr uint8_t kOwn = NodeCache::kLayout | NodeCache::kForce;
  // Neither this node nor one below it is marked, so the whole subtree is skipped.
  if (!force && (cache.dirt & (kOwn | NodeCache::kChildLayout)) == 0)
    return;
  engine::GameObject& object = rect.GetGameObject();
  bool childForce = force || (cache.dirt & NodeCache::kForce) != 0;
  // Makes the Parts call below look the components up again.
  if (g_resetParts)
    cache.partsValid = false;
  if (force || (cache.dirt & kOwn) != 0) {
    // Cleared first: a fitter's change marks the node again, and the next frame fits it once
    // more, to the measure at its new size (a wrapping text), until it comes to rest.
    cache.dirt &= static_cast<uint8_t>(~kOwn);
    const NodeCache& parts = rect.Parts();
    if (parts.fitter != nullptr)
      ApplyFitter(rect, parentRect);
    // Read after the fitter, which may just have changed the size.
    const UiRect own = rect.RectIn(parentRect);
    const Affine2D world =
        parentWorld * Affine2D::TRS(rect.LocalPositionIn(parentRect), rect.GetLocalRotation(),
                                    rect.GetLocalScale());
    // The children's geometry derives from this node's, so they are forced only when it really
    // changed. Otherwise unmarked children are skipped.
    if (!(own == rect.CachedRect()) || !(world == rect.CachedWorld())) {
      rect.SetCached(world, own);
      UiChanges::MarkDraw(rect);
      childForce = true;
    }
    // Arranged before the descent, so that the loop below picks up the marks this leaves on the
    // children in the same pass.
    if (parts.group != nullptr) {
      ItemBuffer children;
      CollectChildren(object, own, children.Items());
      parts.group->Arrange(own, children.Items());
    }
  }
  // Taken from the cache because a node visited only for its marked descendants skipped the block
  // above.
  const UiRect& own = rect.CachedRect();
  const Affine2D& world = rect.CachedWorld();
  // A node laid out in this pass can be marked again by one laid out after it (a fitter
  // below a group): the path to it stays marked for the next frame.
  bool markedBelow = false;
  for (size_t i = 0; i < object.ChildCount(); ++i) {
    engine::GameObject& child = object.GetChild(i);
    if (!child.IsAlive() || !child.ActiveSelf())
      continue;
    if (RectTransform* childRect = RectTransform::Of(child)) {
      LayoutNode(*childRect, own, world, childForce);
      markedBelow |= (childRect->Cache().dirt & (kOwn | NodeCache::kChildLayout)) != 0;
    }
  }
  // Settled after the loop, once it is known which visited children are still marked. Clearing it
  // sooner could cut the next frame off from them.
  if (markedBelow)
    cache.dirt |= NodeCache::kChildLayout;
  else
    cache.dirt &= static_cast<uint8_t>(~NodeCache::kChildLayout);
}

void LayoutSystem::LayoutTree(RectTransform& root, bool full) {
  const RectTransform* parent = root.Parent();
  // A root without a parent is placed in a default rectangle and transform. Otherwise the parent's
  // geometry is taken as it stands, since this call does not lay the parent out.
  const UiRect parentRect = parent != nullptr ? parent->GetRect() : UiRect{};
  const Affine2D parentWorld = parent != nullptr ? parent->LocalToWorld() : Affine2D{};
  // Set only for the length of the walk, so that later partial passes keep using the cached
  // components.
  g_resetParts = full;
  LayoutNode(root, parentRect, parentWorld, full);
  g_resetParts = false;
}

}  // namespace ui
