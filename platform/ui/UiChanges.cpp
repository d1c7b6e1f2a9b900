#include "platform/ui/UiChanges.h"

#include "platform/ui/RectTransform.h"

namespace ui {

namespace {

uint64_t g_structureEpoch = 1;
uint32_t g_measureGeneration = 1;

RectTransform* ParentRect(const RectTransform& rect) {
  engine::GameObject* parent = rect.GetGameObject().GetParent();
  return parent != nullptr ? RectTransform::Of(*parent) : nullptr;
}

}  // namespace

void UiChanges::MarkUp(RectTransform& rect, uint8_t childBit) {
  // Stops at the first ancestor already marked: its own ancestors are marked too, or it sits
  // under an inactive node whose activation marks the path again.
  for (RectTransform* node = ParentRect(rect); node != nullptr; node = ParentRect(*node)) {
    NodeCache& cache = node->Cache();
    if ((cache.dirt & childBit) != 0)
      return;
    cache.dirt |= childBit;
  }
}

void UiChanges::MeasureChanged(RectTransform& rect) {
  // The node's measure is stale, and so is that of every group above that sums it, each of
  // which places its children again; a node without a group above ends the chain. A change
  // a group makes to its own children marks it too: a child's measure can follow its size
  // (a wrapping text), so the group measures and places them again next frame, as often as
  // it takes to come to rest.
  RectTransform* node = &rect;
  for (;;) {
    NodeCache& cache = node->Cache();
    cache.measureValid = false;
    cache.dirt |= NodeCache::kLayout;
    MarkUp(*node, NodeCache::kChildLayout);
    RectTransform* parent = ParentRect(*node);
    if (parent == nullptr || parent->Parts().group == nullptr)
      return;
    node = parent;
  }
}

void UiChanges::Geometry(RectTransform& rect) {
  MeasureChanged(rect);
}

void UiChanges::Content(engine::GameObject& node) {
  if (RectTransform* rect = RectTransform::Of(node)) {
    MeasureChanged(*rect);
    MarkDraw(*rect);
  }
}

void UiChanges::Arrangement(engine::GameObject& node) {
  if (RectTransform* rect = RectTransform::Of(node))
    MeasureChanged(*rect);
}

void UiChanges::Appearance(engine::GameObject& node) {
  if (RectTransform* rect = RectTransform::Of(node))
    MarkDraw(*rect);
}

void UiChanges::Structure(engine::GameObject& node) {
  ++g_structureEpoch;
  if (RectTransform* rect = RectTransform::Of(node)) {
    NodeCache& cache = rect->Cache();
    cache.partsValid = false;
    cache.dirt |= NodeCache::kForce | NodeCache::kDraw;
    MeasureChanged(*rect);
    MarkUp(*rect, NodeCache::kChildDraw);
  }
  // The parent's set of children changed with it.
  if (engine::GameObject* parent = node.GetParent()) {
    if (RectTransform* parentRect = RectTransform::Of(*parent))
      MeasureChanged(*parentRect);
  }
}

void UiChanges::InvalidateMeasures() {
  ++g_measureGeneration;
  ++g_structureEpoch;
}

uint64_t UiChanges::StructureEpoch() {
  return g_structureEpoch;
}

uint32_t UiChanges::MeasureGeneration() {
  return g_measureGeneration;
}

void UiChanges::MarkDraw(RectTransform& rect) {
  NodeCache& cache = rect.Cache();
  if ((cache.dirt & NodeCache::kDraw) != 0)
    return;
  cache.dirt |= NodeCache::kDraw;
  MarkUp(rect, NodeCache::kChildDraw);
}

void UiChanges::Listen() {
  engine::GameObject::SetChangeListener(&UiChanges::Structure);
}

}  // namespace ui
