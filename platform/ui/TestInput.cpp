/*
 * Drives the UI as a single pointer and keyboard would, by queueing events and stepping the
 * runtime so they are handled before the call returns. Calls with a path find the object, aim at
 * its centre, then press there. The held state and last position are shared by presses, drags and
 * releases, so a release happens where the pointer last was.
 */
#include "platform/ui/TestInput.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFind.h"

namespace ui {

Vector2 TestInput::ScreenCenter(engine::GameObject& object) {
  // Corners 0 and 2 are taken as opposite ones, so their midpoint is the centre even when the rect
  // is rotated.
  const auto corners = RectOf(object).GetWorldCorners();
  return (corners[0] + corners[2]) * 0.5f;
}

std::optional<Vector2> TestInput::ScreenCenter(std::string_view path) {
  // Layout runs first so that the corners reflect pending changes. A path that finds nothing gives
  // no value and leaves the last error as it was.
  m_ui.RunLayout();
  engine::GameObject* object = Find(path);
  if (object == nullptr)
    return std::nullopt;
  return ScreenCenter(*object);
}

engine::GameObject* TestInput::Resolve(std::string_view path) {
  engine::GameObject* object = Find(path);
  if (object == nullptr)
    m_lastError = "no active object at \"" + std::string(path) + "\"";
  return object;
}

// Sets the point even when it returns false, which lets callers press there anyway.
bool TestInput::Aim(engine::GameObject& object, Vector2& point) {
  m_runtime.StepFrames(1);
  point = ScreenCenter(object);
  engine::GameObject* hit = m_ui.Raycaster().Raycast(point);
  // A hit on a descendant counts, such as a label inside the button being aimed at.
  if (hit == &object || (hit != nullptr && hit->IsChildOf(object)))
    return true;
  m_lastError =
      "\"" + object.GetPath() + "\" is covered by " +
      (hit != nullptr ? "\"" + hit->GetPath() + "\"" : std::string("nothing that takes taps"));
  return false;
}

bool TestInput::Tap(std::string_view path) {
  engine::GameObject* object = Resolve(path);
  return object != nullptr && Tap(*object);
}

// A covered object is still tapped at its centre, so whatever lies on top may get the tap; the
// result tells the two cases apart.
bool TestInput::Tap(engine::GameObject& object) {
  Vector2 point;
  const bool reached = Aim(object, point);
  PressAt(point);
  Release();
  return reached;
}

void TestInput::TapAt(Vector2 screenPoint) {
  m_runtime.StepFrames(1);
  PressAt(screenPoint);
  Release();
}

bool TestInput::Press(std::string_view path) {
  engine::GameObject* object = Resolve(path);
  return object != nullptr && Press(*object);
}

bool TestInput::Press(engine::GameObject& object) {
  Vector2 point;
  const bool reached = Aim(object, point);
  PressAt(point);
  return reached;
}

void TestInput::PressAt(Vector2 screenPoint) {
  // There is one pointer id, so an earlier press must end before a new one begins.
  if (m_down)
    Release();
  m_position = screenPoint;
  m_down = true;
  m_ui.Events().QueuePointerDown(kPointerId, screenPoint);
  m_runtime.StepFrames(1);
}

void TestInput::Release() {
  if (!m_down)
    return;
  m_down = false;
  m_ui.Events().QueuePointerUp(kPointerId, m_position);
  m_runtime.StepFrames(1);
}

// A covered target is still held for the full time; only the result turns false.
bool TestInput::PressAndHold(std::string_view path, double ms) {
  const bool reached = Press(path);
  if (!m_down)
    return false;
  m_runtime.Step(ms);
  Release();
  return reached;
}

void TestInput::DragAlong(const std::vector<Vector2>& points, double durationMs) {
  if (points.empty())
    return;
  m_runtime.StepFrames(1);
  PressAt(points.front());
  const double frameMs = m_runtime.FrameMs();
  // Rounded up and at least one: 100 ms at 16 ms a frame makes 7 moves, and a duration of 0 jumps
  // to the end in one.
  const int frames = std::max(1, static_cast<int>(std::ceil(durationMs / frameMs)));
  const float segments = static_cast<float>(points.size() - 1);
  // The size test also protects the subtraction of 2 below, which would wrap around for a single
  // point; that case is a press and release.
  for (int frame = 1; frame <= frames && points.size() > 1; ++frame) {
    const float along = static_cast<float>(frame) / static_cast<float>(frames) * segments;
    // With 3 points and 4 frames, along runs 0.5, 1, 1.5, 2. The last would pick segment 2, which
    // does not exist, so it is held to segment 1 with local 1, exactly the final point.
    const size_t index = std::min(points.size() - 2, static_cast<size_t>(along));
    const float local = along - static_cast<float>(index);
    m_position = Vector2::Lerp(points[index], points[index + 1], local);
    m_ui.Events().QueuePointerMove(kPointerId, m_position);
    m_runtime.StepFrames(1);
  }
  Release();
}

// The delta is added to the object's centre, and the drag is made even if something covers it.
bool TestInput::Drag(std::string_view path, Vector2 screenDelta, double durationMs) {
  engine::GameObject* object = Resolve(path);
  if (object == nullptr)
    return false;
  Vector2 start;
  const bool reached = Aim(*object, start);
  DragAlong({start, start + screenDelta}, durationMs);
  return reached;
}

void TestInput::Back() {
  m_ui.Events().QueueBackKey();
  m_runtime.StepFrames(1);
}

void TestInput::TypeText(std::string text) {
  m_ui.Events().QueueText(std::move(text));
  m_runtime.StepFrames(1);
}

void TestInput::PressKey(Key key) {
  m_ui.Events().QueueKey(key);
  m_runtime.StepFrames(1);
}

}  // namespace ui
