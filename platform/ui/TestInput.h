#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/TestRuntime.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiSystem.h"

namespace ui {

// Drives the UI like a finger, on the test runtime's manual clock. Each gesture first runs a
// frame so the latest tree is laid out and drawn, then feeds the event system frame by frame.
// Gestures on an object aim at its centre and report whether the object (or something under
// it) is what the pointer hit; the gesture is performed either way, as a finger would.
class TestInput {
 public:
  TestInput(engine::TestRuntime& runtime, UiSystem& ui) : m_runtime(runtime), m_ui(ui) {}

  bool Tap(std::string_view path);
  bool Tap(engine::GameObject& object);
  void TapAt(Vector2 screenPoint);

  bool Press(std::string_view path);
  bool Press(engine::GameObject& object);
  void PressAt(Vector2 screenPoint);
  // Lifts the pointer where it is.
  void Release();
  // Press, hold for `ms` of frames, release.
  bool PressAndHold(std::string_view path, double ms);

  // Down at the first point, moves through the others spread over `durationMs`, up at the last.
  void DragAlong(const std::vector<Vector2>& points, double durationMs);
  // From the object's centre by `screenDelta`.
  bool Drag(std::string_view path, Vector2 screenDelta, double durationMs);

  void Back();
  void TypeText(std::string text);
  void PressKey(Key key);

  // Lays the tree out first, so it is right for objects made since the last frame.
  std::optional<Vector2> ScreenCenter(std::string_view path);
  static Vector2 ScreenCenter(engine::GameObject& object);
  // Why the last gesture on an object reported false.
  const std::string& LastError() const { return m_lastError; }

  static constexpr int kPointerId = 0;

 private:
  bool Aim(engine::GameObject& object, Vector2& point);
  engine::GameObject* Resolve(std::string_view path);

  engine::TestRuntime& m_runtime;
  UiSystem& m_ui;
  Vector2 m_position;
  bool m_down = false;
  std::string m_lastError;
};

}  // namespace ui
