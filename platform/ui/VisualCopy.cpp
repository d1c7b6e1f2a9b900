#include "platform/ui/VisualCopy.h"

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace ui {

namespace {

void CopyGraphic(const Graphic& from, Graphic& to) {
  to.color = from.color;
  to.raycastTarget = from.raycastTarget;
  to.SetEnabled(from.IsEnabled());
}

void CopyRect(const RectTransform& from, RectTransform& to) {
  to.anchorMin = from.anchorMin;
  to.anchorMax = from.anchorMax;
  to.pivot = from.pivot;
  to.anchoredPosition = from.anchoredPosition;
  to.sizeDelta = from.sizeDelta;
  to.localScale = from.localScale;
  to.localRotation = from.localRotation;
}

void CopyHorizontalOrVertical(const HorizontalOrVerticalLayoutGroup& from,
                              HorizontalOrVerticalLayoutGroup& to) {
  to.padding = from.padding;
  to.childAlignment = from.childAlignment;
  to.spacing = from.spacing;
  to.childControlWidth = from.childControlWidth;
  to.childControlHeight = from.childControlHeight;
  to.childForceExpandWidth = from.childForceExpandWidth;
  to.childForceExpandHeight = from.childForceExpandHeight;
}

// Copies `component` onto `target` when it is a visual kind; false otherwise.
bool CopyOne(const engine::Component& component, engine::GameObject& target) {
  if (auto* rect = dynamic_cast<const RectTransform*>(&component)) {
    CopyRect(*rect, RectOf(target));
  } else if (auto* image = dynamic_cast<const Image*>(&component)) {
    auto& copy = target.AddComponent<Image>();
    CopyGraphic(*image, copy);
    copy.sprite = image->sprite;
    copy.type = image->type;
    copy.fillMethod = image->fillMethod;
    copy.fillAmount = image->fillAmount;
    copy.fillOrigin = image->fillOrigin;
    copy.fillClockwise = image->fillClockwise;
    copy.preserveAspect = image->preserveAspect;
    copy.pixelsPerUnitMultiplier = image->pixelsPerUnitMultiplier;
  } else if (auto* raw = dynamic_cast<const RawImage*>(&component)) {
    auto& copy = target.AddComponent<RawImage>();
    CopyGraphic(*raw, copy);
    copy.texture = raw->texture;
    copy.uvRect = raw->uvRect;
  } else if (auto* text = dynamic_cast<const TextLabel*>(&component)) {
    auto& copy = target.AddComponent<TextLabel>();
    CopyGraphic(*text, copy);
    copy.text = text->text;
    copy.font = text->font;
    copy.fontSize = text->fontSize;
    copy.alignment = text->alignment;
    copy.lineSpacing = text->lineSpacing;
    copy.overflow = text->overflow;
    copy.wordWrap = text->wordWrap;
    copy.material = text->material;
    copy.autoSize = text->autoSize;
    copy.fontSizeMin = text->fontSizeMin;
    copy.fontSizeMax = text->fontSizeMax;
  } else if (auto* group = dynamic_cast<const CanvasGroup*>(&component)) {
    auto& copy = target.AddComponent<CanvasGroup>();
    copy.alpha = group->alpha;
    copy.interactable = group->interactable;
    copy.blocksRaycasts = group->blocksRaycasts;
    copy.ignoreParentGroups = group->ignoreParentGroups;
  } else if (auto* mask = dynamic_cast<const Mask*>(&component)) {
    target.AddComponent<Mask>().showMaskGraphic = mask->showMaskGraphic;
  } else if (auto* horizontal = dynamic_cast<const HorizontalLayoutGroup*>(&component)) {
    CopyHorizontalOrVertical(*horizontal, target.AddComponent<HorizontalLayoutGroup>());
  } else if (auto* vertical = dynamic_cast<const VerticalLayoutGroup*>(&component)) {
    CopyHorizontalOrVertical(*vertical, target.AddComponent<VerticalLayoutGroup>());
  } else if (auto* grid = dynamic_cast<const GridLayoutGroup*>(&component)) {
    auto& copy = target.AddComponent<GridLayoutGroup>();
    copy.padding = grid->padding;
    copy.childAlignment = grid->childAlignment;
    copy.cellSize = grid->cellSize;
    copy.spacing = grid->spacing;
    copy.constraint = grid->constraint;
    copy.constraintCount = grid->constraintCount;
  } else if (auto* fitter = dynamic_cast<const ContentSizeFitter*>(&component)) {
    auto& copy = target.AddComponent<ContentSizeFitter>();
    copy.horizontalFit = fitter->horizontalFit;
    copy.verticalFit = fitter->verticalFit;
  } else if (auto* element = dynamic_cast<const LayoutElement*>(&component)) {
    auto& copy = target.AddComponent<LayoutElement>();
    copy.ignoreLayout = element->ignoreLayout;
    copy.minWidth = element->minWidth;
    copy.minHeight = element->minHeight;
    copy.preferredWidth = element->preferredWidth;
    copy.preferredHeight = element->preferredHeight;
    copy.flexibleWidth = element->flexibleWidth;
    copy.flexibleHeight = element->flexibleHeight;
  } else {
    return false;
  }
  return true;
}

}  // namespace

void VisualCopy::CopyComponents(const engine::GameObject& source, engine::GameObject& target) {
  for (size_t i = 0; i < source.ComponentCount(); ++i) {
    const engine::Component& component = source.GetComponentAt(i);
    if (component.IsAlive())
      CopyOne(component, target);
  }
}

engine::GameObject& VisualCopy::Copy(const engine::GameObject& source, engine::GameObject& parent) {
  engine::GameObject& copy = parent.CreateChild(source.GetName());
  RectOf(copy);
  CopyComponents(source, copy);
  for (size_t i = 0; i < source.ChildCount(); ++i) {
    const engine::GameObject& child = source.GetChild(i);
    if (child.IsAlive())
      Copy(child, copy);
  }
  copy.SetActive(source.ActiveSelf());
  return copy;
}

}  // namespace ui
