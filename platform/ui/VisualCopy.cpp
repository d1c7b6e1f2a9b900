/*
 * Duplicates a subtree node by node: a new child is created, given a rectangle, filled with copies
 * of the visual components, and then the living children are copied below it. CopyOne chooses the
 * transfer by the component's dynamic type, and a kind it does not list is skipped, which is how
 * behaviours drop out. Values pass through getters and setters one at a time, so a property added
 * to a component reaches the copies only once it is added here too.
 */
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

// Holds what images, raw images and texts share. The enabled flag is among it, so a graphic that
// is switched off stays off in the copy.
void CopyGraphic(const Graphic& from, Graphic& to) {
  to.SetColor(from.GetColor());
  to.SetRaycastTarget(from.IsRaycastTarget());
  to.SetEnabled(from.IsEnabled());
}

// Copies the settings the rectangle is computed from, not the computed rectangle, so anchors that
// stretch follow the size of the new parent.
void CopyRect(const RectTransform& from, RectTransform& to) {
  to.SetAnchorMin(from.GetAnchorMin());
  to.SetAnchorMax(from.GetAnchorMax());
  to.SetPivot(from.GetPivot());
  to.SetAnchoredPosition(from.GetAnchoredPosition());
  to.SetSizeDelta(from.GetSizeDelta());
  to.SetLocalScale(from.GetLocalScale());
  to.SetLocalRotation(from.GetLocalRotation());
}

// Works on the base class of both groups. The direction is not among the settings, because the
// concrete type that CopyOne adds already fixes it.
void CopyHorizontalOrVertical(const HorizontalOrVerticalLayoutGroup& from,
                              HorizontalOrVerticalLayoutGroup& to) {
  to.SetPadding(from.GetPadding());
  to.SetChildAlignment(from.GetChildAlignment());
  to.SetSpacing(from.GetSpacing());
  to.SetChildControlWidth(from.GetChildControlWidth());
  to.SetChildControlHeight(from.GetChildControlHeight());
  to.SetChildForceExpandWidth(from.GetChildForceExpandWidth());
  to.SetChildForceExpandHeight(from.GetChildForceExpandHeight());
}

// Copies `component` onto `target` when it is a visual kind; false otherwise.
bool CopyOne(const engine::Component& component, engine::GameObject& target) {
  // The rectangle is written onto the one the target has, through RectOf; every other branch adds
  // a new component.
  if (auto* rect = dynamic_cast<const RectTransform*>(&component)) {
    CopyRect(*rect, RectOf(target));
  } else if (auto* image = dynamic_cast<const Image*>(&component)) {
    auto& copy = target.AddComponent<Image>();
    CopyGraphic(*image, copy);
    copy.SetSprite(image->GetSprite());
    copy.SetType(image->GetType());
    copy.SetFillMethod(image->GetFillMethod());
    copy.SetFillAmount(image->GetFillAmount());
    copy.SetFillOrigin(image->GetFillOrigin());
    copy.SetFillClockwise(image->IsFillClockwise());
    copy.SetPreserveAspect(image->GetPreserveAspect());
    copy.SetPixelsPerUnitMultiplier(image->GetPixelsPerUnitMultiplier());
  } else if (auto* raw = dynamic_cast<const RawImage*>(&component)) {
    auto& copy = target.AddComponent<RawImage>();
    CopyGraphic(*raw, copy);
    copy.SetTexture(raw->GetTexture());
    copy.SetUvRect(raw->GetUvRect());
  } else if (auto* text = dynamic_cast<const TextLabel*>(&component)) {
    auto& copy = target.AddComponent<TextLabel>();
    CopyGraphic(*text, copy);
    copy.SetText(text->GetText());
    copy.SetRichText(text->GetRichText());
    copy.SetFont(text->GetFont());
    copy.SetFontSize(text->GetFontSize());
    copy.SetAlignment(text->GetAlignment());
    copy.SetLineSpacing(text->GetLineSpacing());
    copy.SetOverflow(text->GetOverflow());
    copy.SetWordWrap(text->GetWordWrap());
    copy.SetMaterial(text->GetMaterial());
    copy.SetAutoSize(text->GetAutoSize());
    copy.SetFontSizeMin(text->GetFontSizeMin());
    copy.SetFontSizeMax(text->GetFontSizeMax());
  } else if (auto* group = dynamic_cast<const CanvasGroup*>(&component)) {
    auto& copy = target.AddComponent<CanvasGroup>();
    copy.SetAlpha(group->GetAlpha());
    copy.SetInteractable(group->IsInteractable());
    copy.SetBlocksRaycasts(group->GetBlocksRaycasts());
    copy.SetIgnoreParentGroups(group->GetIgnoreParentGroups());
  } else if (auto* mask = dynamic_cast<const Mask*>(&component)) {
    target.AddComponent<Mask>().SetShowMaskGraphic(mask->GetShowMaskGraphic());
  } else if (auto* horizontal = dynamic_cast<const HorizontalLayoutGroup*>(&component)) {
    // The concrete classes are tested, not their common base, since the base would not tell which
    // component to add.
    CopyHorizontalOrVertical(*horizontal, target.AddComponent<HorizontalLayoutGroup>());
  } else if (auto* vertical = dynamic_cast<const VerticalLayoutGroup*>(&component)) {
    CopyHorizontalOrVertical(*vertical, target.AddComponent<VerticalLayoutGroup>());
  } else if (auto* grid = dynamic_cast<const GridLayoutGroup*>(&component)) {
    // The grid does not go through CopyHorizontalOrVertical: it has a cell size and a constraint
    // in place of the control and expand flags.
    auto& copy = target.AddComponent<GridLayoutGroup>();
    copy.SetPadding(grid->GetPadding());
    copy.SetChildAlignment(grid->GetChildAlignment());
    copy.SetCellSize(grid->GetCellSize());
    copy.SetSpacing(grid->GetSpacing());
    copy.SetConstraint(grid->GetConstraint());
    copy.SetConstraintCount(grid->GetConstraintCount());
  } else if (auto* fitter = dynamic_cast<const ContentSizeFitter*>(&component)) {
    auto& copy = target.AddComponent<ContentSizeFitter>();
    copy.SetHorizontalFit(fitter->GetHorizontalFit());
    copy.SetVerticalFit(fitter->GetVerticalFit());
  } else if (auto* element = dynamic_cast<const LayoutElement*>(&component)) {
    auto& copy = target.AddComponent<LayoutElement>();
    copy.SetIgnoreLayout(element->GetIgnoreLayout());
    copy.SetMinWidth(element->GetMinWidth());
    copy.SetMinHeight(element->GetMinHeight());
    copy.SetPreferredWidth(element->GetPreferredWidth());
    copy.SetPreferredHeight(element->GetPreferredHeight());
    copy.SetFlexibleWidth(element->GetFlexibleWidth());
    copy.SetFlexibleHeight(element->GetFlexibleHeight());
  } else {
    // CopyComponents ignores this result, so an unlisted kind is passed over without a message.
    return false;
  }
  return true;
}

}  // namespace

void VisualCopy::CopyComponents(const engine::GameObject& source, engine::GameObject& target) {
  // Going by index keeps the components in the same order on the copy as on the source.
  for (size_t i = 0; i < source.ComponentCount(); ++i) {
    const engine::Component& component = source.GetComponentAt(i);
    if (component.IsAlive())
      CopyOne(component, target);
  }
}

// `parent` must lie outside `source`: the loop below reads the child count as it goes, so a copy
// placed inside its own source would be met as a child and copied again without end.
engine::GameObject& VisualCopy::Copy(const engine::GameObject& source, engine::GameObject& parent) {
  engine::GameObject& copy = parent.CreateChild(source.GetName());
  // Called for its effect alone, so the node has its rectangle before the other components arrive.
  RectOf(copy);
  CopyComponents(source, copy);
  for (size_t i = 0; i < source.ChildCount(); ++i) {
    const engine::GameObject& child = source.GetChild(i);
    if (child.IsAlive())
      Copy(child, copy);
  }
  // The node's own flag is taken, not its state in the hierarchy: a node that is on under a hidden
  // parent is copied as on. It is set last, when the node and its children are complete.
  copy.SetActive(source.ActiveSelf());
  return copy;
}

}  // namespace ui
