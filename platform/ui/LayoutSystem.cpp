#include "platform/ui/LayoutSystem.h"

#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"

namespace ui {

namespace {

template <typename T>
T* ActiveComponent(const engine::GameObject& object) {
  T* component = object.GetComponent<T>();
  return component != nullptr && component->IsEnabled() ? component : nullptr;
}

void Override(float& value, float replacement) {
  if (replacement >= 0.0f)
    value = replacement;
}

}  // namespace

LayoutItem LayoutSystem::Measure(RectTransform& rect) {
  LayoutItem item;
  item.rect = &rect;
  const engine::GameObject& object = rect.GetGameObject();
  if (auto* group = ActiveComponent<LayoutGroup>(object)) {
    item.preferred = group->PreferredSize(LayoutChildren(object));
  } else {
    for (Graphic* graphic : object.GetComponents<Graphic>()) {
      if (!graphic->IsEnabled())
        continue;
      if (auto preferred = graphic->PreferredSize(rect.GetRect().width)) {
        item.preferred = *preferred;
        break;
      }
    }
  }
  if (auto* element = ActiveComponent<LayoutElement>(object)) {
    Override(item.min.x, element->minWidth);
    Override(item.min.y, element->minHeight);
    Override(item.preferred.x, element->preferredWidth);
    Override(item.preferred.y, element->preferredHeight);
    Override(item.flexible.x, element->flexibleWidth);
    Override(item.flexible.y, element->flexibleHeight);
  }
  return item;
}

std::vector<LayoutItem> LayoutSystem::LayoutChildren(const engine::GameObject& node) {
  std::vector<LayoutItem> items;
  items.reserve(node.ChildCount());
  for (size_t i = 0; i < node.ChildCount(); ++i) {
    engine::GameObject& child = node.GetChild(i);
    if (!child.IsAlive() || !child.ActiveSelf())
      continue;
    RectTransform* rect = RectTransform::Of(child);
    if (rect == nullptr)
      continue;
    if (auto* element = ActiveComponent<LayoutElement>(child); element && element->ignoreLayout)
      continue;
    items.push_back(Measure(*rect));
  }
  return items;
}

void LayoutSystem::ApplyFitter(RectTransform& rect, const UiRect& parentRect) {
  auto* fitter = ActiveComponent<ContentSizeFitter>(rect.GetGameObject());
  if (fitter == nullptr)
    return;
  using Fit = ContentSizeFitter::FitMode;
  const Fit modes[2] = {fitter->horizontalFit, fitter->verticalFit};
  if (modes[0] == Fit::Unconstrained && modes[1] == Fit::Unconstrained)
    return;
  const LayoutItem item = Measure(rect);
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
  ApplyFitter(rect, parentRect);
  const UiRect own = rect.RectIn(parentRect);
  const Affine2D world = parentWorld * Affine2D::TRS(rect.LocalPositionIn(parentRect),
                                                     rect.localRotation, rect.localScale);
  rect.SetCached(world, own);
  engine::GameObject& object = rect.GetGameObject();
  if (auto* group = ActiveComponent<LayoutGroup>(object))
    group->Arrange(rect, LayoutChildren(object));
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
