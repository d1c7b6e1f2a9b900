#include "platform/ui/LayoutSystem.h"

#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"

namespace ui {

namespace {

// The layout components of one object, found in one walk over its components.
struct LayoutParts {
  LayoutGroup* group = nullptr;
  ContentSizeFitter* fitter = nullptr;
  LayoutElement* element = nullptr;
  Graphic* graphic = nullptr;
};

LayoutParts PartsOf(const engine::GameObject& object) {
  LayoutParts parts;
  for (size_t i = 0; i < object.ComponentCount(); ++i) {
    engine::Component& component = object.GetComponentAt(i);
    if (!component.IsAlive() || !component.IsEnabled())
      continue;
    if (typeid(component) == typeid(RectTransform))
      continue;
    if (parts.group == nullptr)
      parts.group = dynamic_cast<LayoutGroup*>(&component);
    if (parts.fitter == nullptr)
      parts.fitter = dynamic_cast<ContentSizeFitter*>(&component);
    if (parts.element == nullptr)
      parts.element = dynamic_cast<LayoutElement*>(&component);
    if (parts.graphic == nullptr)
      parts.graphic = dynamic_cast<Graphic*>(&component);
  }
  return parts;
}

void Override(float& value, float replacement) {
  if (replacement >= 0.0f)
    value = replacement;
}

LayoutItem MeasureWith(RectTransform& rect, const UiRect& parentRect, const LayoutParts& parts) {
  LayoutItem item;
  item.rect = &rect;
  const UiRect own = rect.RectIn(parentRect);
  item.size = own.Size();
  const engine::GameObject& object = rect.GetGameObject();
  if (parts.group != nullptr) {
    item.preferred = parts.group->PreferredSize(LayoutSystem::LayoutChildren(object, own));
  } else if (parts.graphic != nullptr) {
    if (auto preferred = parts.graphic->PreferredSize(own.width))
      item.preferred = *preferred;
  }
  if (parts.element != nullptr) {
    Override(item.min.x, parts.element->minWidth);
    Override(item.min.y, parts.element->minHeight);
    Override(item.preferred.x, parts.element->preferredWidth);
    Override(item.preferred.y, parts.element->preferredHeight);
    Override(item.flexible.x, parts.element->flexibleWidth);
    Override(item.flexible.y, parts.element->flexibleHeight);
  }
  return item;
}

}  // namespace

LayoutItem LayoutSystem::Measure(RectTransform& rect, const UiRect& parentRect) {
  return MeasureWith(rect, parentRect, PartsOf(rect.GetGameObject()));
}

std::vector<LayoutItem> LayoutSystem::LayoutChildren(const engine::GameObject& node,
                                                     const UiRect& nodeRect) {
  std::vector<LayoutItem> items;
  items.reserve(node.ChildCount());
  for (size_t i = 0; i < node.ChildCount(); ++i) {
    engine::GameObject& child = node.GetChild(i);
    if (!child.IsAlive() || !child.ActiveSelf())
      continue;
    RectTransform* rect = RectTransform::Of(child);
    if (rect == nullptr)
      continue;
    const LayoutParts parts = PartsOf(child);
    if (parts.element != nullptr && parts.element->ignoreLayout)
      continue;
    items.push_back(MeasureWith(*rect, nodeRect, parts));
  }
  return items;
}

void LayoutSystem::ApplyFitter(RectTransform& rect, const UiRect& parentRect) {
  const LayoutParts parts = PartsOf(rect.GetGameObject());
  if (parts.fitter == nullptr)
    return;
  using Fit = ContentSizeFitter::FitMode;
  const Fit modes[2] = {parts.fitter->horizontalFit, parts.fitter->verticalFit};
  if (modes[0] == Fit::Unconstrained && modes[1] == Fit::Unconstrained)
    return;
  const LayoutItem item = MeasureWith(rect, parentRect, parts);
  for (int axis = 0; axis < 2; ++axis) {
    if (modes[axis] == Fit::Unconstrained)
      continue;
    const float size = modes[axis] == Fit::MinSize ? item.min[axis] : item.preferred[axis];
    rect.sizeDelta[axis] =
        size - parentRect.Size()[axis] * (rect.anchorMax[axis] - rect.anchorMin[axis]);
  }
}

void LayoutSystem::LayoutNode(RectTransform& rect, const UiRect& parentRect,
                              const Affine2D& parentWorld) {
  engine::GameObject& object = rect.GetGameObject();
  const LayoutParts parts = PartsOf(object);
  if (parts.fitter != nullptr)
    ApplyFitter(rect, parentRect);
  const UiRect own = rect.RectIn(parentRect);
  const Affine2D world = parentWorld * Affine2D::TRS(rect.LocalPositionIn(parentRect),
                                                     rect.localRotation, rect.localScale);
  rect.SetCached(world, own);
  if (parts.group != nullptr)
    parts.group->Arrange(own, LayoutChildren(object, own));
  for (size_t i = 0; i < object.ChildCount(); ++i) {
    engine::GameObject& child = object.GetChild(i);
    if (!child.IsAlive() || !child.ActiveSelf())
      continue;
    if (RectTransform* childRect = RectTransform::Of(child))
      LayoutNode(*childRect, own, world);
  }
}

void LayoutSystem::LayoutTree(RectTransform& root) {
  const RectTransform* parent = root.Parent();
  const UiRect parentRect = parent != nullptr ? parent->GetRect() : UiRect{};
  const Affine2D parentWorld = parent != nullptr ? parent->LocalToWorld() : Affine2D{};
  LayoutNode(root, parentRect, parentWorld);
}

}  // namespace ui
