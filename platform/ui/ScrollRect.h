#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/ui/IBeginDragHandler.h"
#include "platform/ui/IDragHandler.h"
#include "platform/ui/IEndDragHandler.h"
#include "platform/ui/IInitializePotentialDragHandler.h"
#include "platform/ui/RectTransform.h"

namespace ui {

// Moves a content rectangle inside a viewport by dragging, with inertia after release and
// an elastic (or clamped) edge. Normalised positions run 0..1 (0 left / bottom).
class ScrollRect : public engine::Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  engine::Ref<RectTransform> content;
  engine::Ref<RectTransform> viewport;  // empty: this object's rectangle
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;  // seconds to settle back from beyond an edge
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity kept after one second
  engine::Event<Vector2> onValueChanged;

  Vector2 GetVelocity() const { return m_velocity; }
  void SetVelocity(Vector2 velocity) { m_velocity = velocity; }
  void StopMovement() { m_velocity = {}; }
  bool IsDragging() const { return m_dragging; }

  Vector2 GetNormalizedPosition() const;
  void SetNormalizedPosition(Vector2 position);
  float GetHorizontalNormalizedPosition() const { return GetNormalizedPosition().x; }
  float GetVerticalNormalizedPosition() const { return GetNormalizedPosition().y; }
  void SetHorizontalNormalizedPosition(float value) { SetNormalizedPositionOnAxis(value, 0); }
  void SetVerticalNormalizedPosition(float value) { SetNormalizedPositionOnAxis(value, 1); }

  void OnInitializePotentialDrag(PointerEventData& eventData) override;
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;

 protected:
  void LateUpdate() override;
  void OnDisable() override;

  RectTransform& ViewRect() const;
  // Content and viewport bounds in the viewport's space.
  UiRect ContentBounds() const;
  UiRect ViewBounds() const { return ViewRect().GetRect(); }
  // How far the content is out of bounds if it moved by `delta`.
  Vector2 CalculateOffset(Vector2 delta) const;
  void SetContentAnchoredPosition(Vector2 position);

 private:
  void SetNormalizedPositionOnAxis(float value, int axis);
  static float RubberDelta(float overStretching, float viewSize);
  static float SmoothDamp(float current, float target, float& velocity, float smoothTime,
                          float deltaTime);

  Vector2 m_pointerStartLocal;
  Vector2 m_contentStartPosition;
  Vector2 m_velocity;
  Vector2 m_previousPosition;
  bool m_dragging = false;
  bool m_hasPrevious = false;
};

}  // namespace ui
