/*
 * Moves a rectangle sideways with the pointer. `OnStarted` finds the target and scales it,
 * `OnBeginDrag` records how far the target lies from the pointer, and `OnDrag` keeps that distance
 * and then clamps the result. The scale and the clamp share `ratio`, so it must be set before the
 * first drag.
 */
#include "src/city/DragHandler.h"

#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/ui/UiSystem.h"

namespace game {

void DragHandler::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<DragHandler>("DragHandler")
      .Reference("_dragRangeRect", &DragHandler::_dragRangeRect)
      .Field("_canDrag", &DragHandler::_canDrag);
}

float DragHandler::ScreenRatio(int screenWidth, int screenHeight) {
  if (screenWidth <= 0 || screenHeight <= 0)
    return 1.0f;  // no screen yet: keep the template's own scale
  // A 1080 x 2340 screen gives 842400 / 691200 = 1.21875, so a taller screen enlarges the target.
  return (static_cast<float>(screenHeight) * 360.0f) / (static_cast<float>(screenWidth) * 640.0f);
}

void DragHandler::Start() {
  OnStarted();
}

void DragHandler::OnStarted() {
  _dragTarget = ui::RectTransform::Of(GetGameObject());
  const ui::UiSystem* system = ui::UiSystem::TryCurrent();
  const ui::Vector2 screen = system ? system->ScreenSize() : ui::Vector2{0.0f, 0.0f};
  ratio = ScreenRatio(static_cast<int>(screen.x), static_cast<int>(screen.y));
  if (ui::RectTransform* target = _dragTarget.Get()) {
    const ui::Vector2 scale = target->GetLocalScale();
    target->SetLocalScale({scale.x * ratio, scale.y * ratio});
  }
}

void DragHandler::OnBeginDrag(ui::PointerEventData& eventData) {
  ui::RectTransform* target = _dragTarget.Get();
  const ui::RectTransform* range = _dragRangeRect.Get();
  if (!_canDrag || target == nullptr || range == nullptr)
    return;
  const auto point = ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(
      *range, eventData.position, eventData.pressEventCamera.Get());
  // With the target at x 40 and a press at 100 the offset is -60; dragging to 130 then puts the
  // target at 70, with no jump to the pointer.
  if (point)
    _offset = target->GetLocalPosition() - *point;
}

void DragHandler::OnDrag(ui::PointerEventData& eventData) {
  ui::RectTransform* target = _dragTarget.Get();
  const ui::RectTransform* range = _dragRangeRect.Get();
  if (!_canDrag || target == nullptr || range == nullptr)
    return;
  const auto point = ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(
      *range, eventData.position, eventData.pressEventCamera.Get());
  if (point)
    target->SetLocalPosition({point->x + _offset.x, point->y + _offset.y});
  ClampToRange(*target);
}

// The bounds use both rectangles' own extents, unscaled, plus what the target's scale adds.
void DragHandler::ClampToRange(ui::RectTransform& target) const {
  // The caller must have checked `_dragRangeRect`, which is dereferenced here. With a range of
  // -500 to 500, an own extent of -180 to 180 and a ratio of 1.5, the limits are -410 and 410; at
  // ratio 1 they are -320 and 320.
  const ui::UiRect own = target.GetRect();
  const ui::UiRect bounds = _dragRangeRect->GetRect();
  const float lower = bounds.XMin() - own.XMin() + (own.XMin() * ratio - own.XMin());
  const float upper = bounds.XMax() - own.XMax() + (own.XMax() * ratio - own.XMax());
  ui::Vector2 position = target.GetLocalPosition();
  if (position.x < lower)
    position.x = lower;
  else if (position.x > upper)
    position.x = upper;
  // Drops the vertical part that `OnDrag` took from the pointer.
  position.y = 0.0f;
  target.SetLocalPosition(position);
}

}  // namespace game
