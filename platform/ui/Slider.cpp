/*
 * Keeps one stored value and mirrors it in the anchors of the fill and handle rectangles. Pointer
 * presses and drags become a fraction of the slider's length, then a value; these and the public
 * setters end in Set, which limits, stores, redraws and notifies in that order.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/RectTransformUtility.h"

namespace ui {

int Slider::AxisIndex() const {
  return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
}

bool Slider::Reversed() const {
  return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
}

float Slider::GetNormalizedValue() const {
  if (maxValue == minValue)
    return 0.0f;
  // With min 10 and max 0, a value of 2.5 gives -7.5 / -10 = 0.75, so inverted ranges work. The
  // clamp covers limits changed after the value was stored.
  return std::clamp((m_value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float normalized) {
  SetValue(minValue + (maxValue - minValue) * std::clamp(normalized, 0.0f, 1.0f));
}

void Slider::Set(float value, bool notify) {
  // std::clamp needs its lower bound first, and minValue may be the larger of the two.
  const float lower = std::min(minValue, maxValue);
  const float upper = std::max(minValue, maxValue);
  float clamped = std::clamp(value, lower, upper);
  if (wholeNumbers)
    clamped = std::round(clamped);
  // An unchanged value raises no event but still redraws, because the direction or limits may have
  // changed.
  if (clamped == m_value) {
    UpdateVisuals();
    return;
  }
  m_value = clamped;
  UpdateVisuals();
  if (notify)
    onValueChanged.Invoke(m_value);
}

void Slider::UpdateVisuals() {
  const int axis = AxisIndex();
  const float normalized = GetNormalizedValue();
  if (RectTransform* fill = fillRect.Get()) {
    Vector2 anchorMin = fill->GetAnchorMin();
    Vector2 anchorMax = fill->GetAnchorMax();
    // At 0.3 a reversed fill spans 0.7 to 1, a normal one 0 to 0.3. The other axis keeps its
    // anchors.
    anchorMin[axis] = Reversed() ? 1.0f - normalized : 0.0f;
    anchorMax[axis] = Reversed() ? 1.0f : normalized;
    fill->SetAnchorMin(anchorMin);
    fill->SetAnchorMax(anchorMax);
  }
  if (RectTransform* handle = handleRect.Get()) {
    const float at = Reversed() ? 1.0f - normalized : normalized;
    Vector2 anchorMin = handle->GetAnchorMin();
    Vector2 anchorMax = handle->GetAnchorMax();
    anchorMin[axis] = anchorMax[axis] = at;
    handle->SetAnchorMin(anchorMin);
    handle->SetAnchorMax(anchorMax);
  }
}

void Slider::UpdateFromPointer(const PointerEventData& eventData) {
  RectTransform& area = RectOf(GetGameObject());
  const auto local = RectTransformUtility::ScreenPointToLocalPointInRectangle(
      area, eventData.position, eventData.pressEventCamera.Get());
  if (!local)
    return;
  const int axis = AxisIndex();
  const UiRect rect = area.GetRect();
  const float length = rect.Size()[axis];
  if (length <= 0.0f)
    return;
  // A local x of 50 in a rectangle from -100 to 100 gives 150 / 200 = 0.75, or 0.25 when reversed.
  float normalized = std::clamp(((*local)[axis] - rect.Min()[axis]) / length, 0.0f, 1.0f);
  if (Reversed())
    normalized = 1.0f - normalized;
  SetNormalizedValue(normalized);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
  Selectable::OnPointerDown(eventData);
  if (IsActiveAndEnabled() && IsInteractable())
    UpdateFromPointer(eventData);
}

void Slider::OnDrag(PointerEventData& eventData) {
  if (IsActiveAndEnabled() && IsInteractable())
    UpdateFromPointer(eventData);
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) {
  eventData.useDragThreshold = false;
}

void Slider::OnEnable() {
  UpdateVisuals();
}

}  // namespace ui
