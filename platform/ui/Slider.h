/*
 * Declares a slider whose public fields are plain settings: writing one neither limits the stored
 * value again nor redraws. Such changes show after the next set call or when the component is
 * enabled.
 */
#pragma once

#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/ui/IDragHandler.h"
#include "platform/ui/IInitializePotentialDragHandler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace ui {

// A value between min and max, shown by a fill rectangle and a handle, set by pressing or
// dragging along the slider.
class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  engine::Ref<RectTransform> fillRect;
  engine::Ref<RectTransform> handleRect;
  // Chooses the axis that is measured and the end that counts as zero.
  Direction direction = Direction::LeftToRight;
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  engine::Event<float> onValueChanged;

  float GetValue() const { return m_value; }
  void SetValue(float value) { Set(value, true); }
  // Limits and redraws like SetValue but raises no event, which lets a listener write a value back
  // without calling itself again.
  void SetValueWithoutNotify(float value) { Set(value, false); }
  float GetNormalizedValue() const;
  void SetNormalizedValue(float normalized);

  void OnPointerDown(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnInitializePotentialDrag(PointerEventData& eventData) override;

 protected:
  void OnEnable() override;

 private:
  void Set(float value, bool notify);
  void UpdateVisuals();
  void UpdateFromPointer(const PointerEventData& eventData);
  int AxisIndex() const;
  bool Reversed() const;

  // Kept in value units, not as a fraction; it changes through Set.
  float m_value = 0.0f;
};

}  // namespace ui
