/*
 * Moves a content rectangle behind a view by dragging, coasting, springing back or setting a
 * normalised position. The limits rest on ContentBounds, the content's box in view space, and on
 * CalculateOffset, the correction that would close a gap at an edge. OnDrag places the content
 * from where the drag began, while LateUpdate measures its speed; after release LateUpdate spends
 * that speed as inertia or pulls the content back. LateUpdate also compares positions between
 * frames to raise onValueChanged.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/ui/RectTransformUtility.h"

namespace ui {

RectTransform& ScrollRect::ViewRect() const {
  if (RectTransform* view = viewport.Get())
    return *view;
  return RectOf(GetGameObject());
}

UiRect ScrollRect::ContentBounds() const {
  RectTransform* contentRect = content.Get();
  if (contentRect == nullptr)
    return {};
  // Goes from content space through world into view space. All four corners are needed because a
  // rotated content can have its extremes at any of them.
  const Affine2D toView = ViewRect().LocalToWorld().Inverse() * contentRect->LocalToWorld();
  const UiRect rect = contentRect->GetRect();
  Vector2 min{1e30f, 1e30f};
  Vector2 max{-1e30f, -1e30f};
  for (Vector2 corner : {rect.Min(), rect.Max(), Vector2{rect.XMin(), rect.YMax()},
                         Vector2{rect.XMax(), rect.YMin()}}) {
    const Vector2 p = toView.Apply(corner);
    min = {std::min(min.x, p.x), std::min(min.y, p.y)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y)};
  }
  // A content smaller than the view behaves as if it filled it, placed by its pivot.
  const UiRect view = ViewBounds();
  Vector2 size = max - min;
  Vector2 center = (min + max) * 0.5f;
  for (int axis = 0; axis < 2; ++axis) {
    const float excess = view.Size()[axis] - size[axis];
    if (excess > 0.0f) {
      // Widens the box while holding the edge or point the pivot names. A content 100 high with
      // pivot 1 in a view of 300 has an excess of 200: the centre drops by 100 and the top edge
      // stays where it was.
      center[axis] -= excess * (contentRect->GetPivot()[axis] - 0.5f);
      size[axis] = view.Size()[axis];
    }
  }
  return UiRect::MinMax(center - size * 0.5f, center + size * 0.5f);
}

// Returns how far the content would still have to move, after delta, to leave no gap in the view;
// zero means it is within limits. An axis that does not scroll stays at zero.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset;
  if (movementType == MovementType::Unrestricted)
    return offset;
  const UiRect bounds = ContentBounds();
  const UiRect view = ViewBounds();
  if (horizontal) {
    const float minOffset = view.XMin() - (bounds.XMin() + delta.x);
    const float maxOffset = view.XMax() - (bounds.XMax() + delta.x);
    // Negative when the content's left edge is inside the view. A view of 0..300 with content at
    // 20..520 gives -20. The 0.001 margin ignores rounding noise.
    if (minOffset < -0.001f)
      offset.x = minOffset;
    else if (maxOffset > 0.001f)
      offset.x = maxOffset;
  }
  if (vertical) {
    const float minOffset = view.YMin() - (bounds.YMin() + delta.y);
    const float maxOffset = view.YMax() - (bounds.YMax() + delta.y);
    if (maxOffset > 0.001f)
      offset.y = maxOffset;
    else if (minOffset < -0.001f)
      offset.y = minOffset;
  }
  return offset;
}

// An axis with scrolling turned off keeps its present position, whatever the caller computed for
// it.
void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
  RectTransform* contentRect = content.Get();
  if (contentRect == nullptr)
    return;
  if (!horizontal)
    position.x = contentRect->GetAnchoredPosition().x;
  if (!vertical)
    position.y = contentRect->GetAnchoredPosition().y;
  contentRect->SetAnchoredPosition(position);
}

float ScrollRect::RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0.0f)
    return 0.0f;
  // The result grows ever more slowly and stays below the view's size. A stretch of 100 in a view
  // of 200 gives (1 - 1 / 1.275) * 200, about 43.
  const float magnitude =
      (1.0f - 1.0f / (std::fabs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize;
  return overStretching < 0.0f ? -magnitude : magnitude;
}

// A critically damped spring step. The velocity is both input and output, so the caller must keep
// it between frames.
float ScrollRect::SmoothDamp(float current, float target, float& velocity, float smoothTime,
                             float deltaTime) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  // A polynomial approximation of e to the power -x, which stays stable for long frames.
  const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * exp;
  float output = target + (change + temp) * exp;
  // Never overshoot the target.
  if ((target - current > 0.0f) == (output > target)) {
    output = target;
    velocity = deltaTime > 0.0f ? (output - target) / deltaTime : 0.0f;
  }
  return output;
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& /*eventData*/) {
  // Ends any coasting, whether or not a drag follows.
  m_velocity = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
  if (!IsActiveAndEnabled() || content.Get() == nullptr)
    return;
  const auto local = RectTransformUtility::ScreenPointToLocalPointInRectangle(
      ViewRect(), eventData.position, eventData.pressEventCamera.Get());
  // The start points of pointer and content are kept so that OnDrag works from the total movement
  // and gathers no rounding error from event to event.
  m_pointerStartLocal = local.value_or(Vector2{});
  m_contentStartPosition = content->GetAnchoredPosition();
  m_dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
  if (!m_dragging || !IsActiveAndEnabled() || content.Get() == nullptr)
    return;
  const auto local = RectTransformUtility::ScreenPointToLocalPointInRectangle(
      ViewRect(), eventData.position, eventData.pressEventCamera.Get());
  if (!local)
    return;
  Vector2 position = m_contentStartPosition + (*local - m_pointerStartLocal);
  const Vector2 offset = CalculateOffset(position - content->GetAnchoredPosition());
  // The full correction puts the content exactly at its limit, where a clamped view leaves it. An
  // elastic one then gives back part of the excess: a pull 100 too far in a view of 200 shows
  // about 43.
  position += offset;
  if (movementType == MovementType::Elastic) {
    const Vector2 viewSize = ViewBounds().Size();
    for (int axis = 0; axis < 2; ++axis) {
      if (offset[axis] != 0.0f)
        position[axis] -= RubberDelta(offset[axis], viewSize[axis]);
    }
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& /*eventData*/) {
  // The velocity is left alone, so LateUpdate carries on with it as inertia.
  m_dragging = false;
}

void ScrollRect::OnDisable() {
  m_dragging = false;
  m_velocity = {};
}

void ScrollRect::LateUpdate() {
  RectTransform* contentRect = content.Get();
  if (contentRect == nullptr)
    return;
  const float dt = engine::Engine::Current().GetTime().UnscaledDeltaTime();
  const Vector2 offset = CalculateOffset({});
  if (!m_dragging && dt > 0.0f && (offset != Vector2{} || m_velocity != Vector2{})) {
    Vector2 position = contentRect->GetAnchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
      // Out of bounds, the spring replaces inertia on that axis and starts from the speed the
      // content already has.
      if (movementType == MovementType::Elastic && offset[axis] != 0.0f) {
        float speed = m_velocity[axis];
        position[axis] =
            SmoothDamp(position[axis], position[axis] + offset[axis], speed, elasticity, dt);
        // Speeds below 1 unit per second count as rest, so the movement ends instead of creeping
        // on.
        if (std::fabs(speed) < 1.0f)
          speed = 0.0f;
        m_velocity[axis] = speed;
      } else if (inertia) {
        // The power of dt makes the slowdown independent of the frame rate. At a rate of 0.25,
        // half a second halves the speed, however many frames it takes.
        m_velocity[axis] *= std::pow(decelerationRate, dt);
        if (std::fabs(m_velocity[axis]) < 1.0f)
          m_velocity[axis] = 0.0f;
        position[axis] += m_velocity[axis] * dt;
      } else {
        m_velocity[axis] = 0.0f;
      }
    }
    if (movementType == MovementType::Clamped)
      position += CalculateOffset(position - contentRect->GetAnchoredPosition());
    SetContentAnchoredPosition(position);
  }
  if (m_dragging && inertia && dt > 0.0f && m_hasPrevious) {
    const Vector2 newVelocity = (contentRect->GetAnchoredPosition() - m_previousPosition) / dt;
    // Blends towards the latest speed, by a fifth in a frame of 0.02 seconds. Holding the pointer
    // still therefore drains the velocity, and a release after a pause does not fling the content.
    m_velocity = Vector2::Lerp(m_velocity, newVelocity, std::min(1.0f, dt * 10.0f));
  }
  // Comparing with the last frame catches movement from any source, including direct writes to the
  // content.
  if (m_hasPrevious && contentRect->GetAnchoredPosition() != m_previousPosition)
    onValueChanged.Invoke(GetNormalizedPosition());
  // Read again after the event, so a move made by a listener does not raise another one next
  // frame.
  m_previousPosition = contentRect->GetAnchoredPosition();
  m_hasPrevious = true;
}

Vector2 ScrollRect::GetNormalizedPosition() const {
  const UiRect bounds = ContentBounds();
  const UiRect view = ViewBounds();
  Vector2 normalized;
  for (int axis = 0; axis < 2; ++axis) {
    const float hidden = bounds.Size()[axis] - view.Size()[axis];
    const float past = view.Min()[axis] - bounds.Min()[axis];
    // 0 is the left or bottom end and 1 the right or top one. A content of 1000 in a view of 400
    // hides 600, and 150 past the lower edge gives 0.25. With nothing hidden the division is
    // avoided and the answer is 0 or 1.
    normalized[axis] = std::fabs(hidden) < 1e-4f ? (past > 0.0f ? 1.0f : 0.0f) : past / hidden;
  }
  return normalized;
}

void ScrollRect::SetNormalizedPosition(Vector2 position) {
  SetNormalizedPositionOnAxis(position.x, 0);
  SetNormalizedPositionOnAxis(position.y, 1);
}

void ScrollRect::SetNormalizedPositionOnAxis(float value, int axis) {
  RectTransform* contentRect = content.Get();
  if (contentRect == nullptr)
    return;
  const UiRect bounds = ContentBounds();
  const UiRect view = ViewBounds();
  const float hidden = bounds.Size()[axis] - view.Size()[axis];
  // The inverse of GetNormalizedPosition: 0.25 of 600 hidden puts the content's lower edge 150
  // before the view's.
  const float targetMin = view.Min()[axis] - value * hidden;
  const float move = targetMin - bounds.Min()[axis];
  if (std::fabs(move) > 0.001f) {
    Vector2 position = contentRect->GetAnchoredPosition();
    position[axis] += move;
    // Written directly, so it also works on an axis whose scrolling is turned off. The velocity is
    // cleared to keep old inertia from carrying the content on.
    contentRect->SetAnchoredPosition(position);
    m_velocity[axis] = 0.0f;
  }
}

}  // namespace ui
