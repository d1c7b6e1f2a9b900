#pragma once

#include <vector>

#include "platform/ui/UiMath.h"

namespace ui {

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;
  TouchPhase phase = TouchPhase::Began;
};

// Polled input for this frame: touches with their phases, the primary pointer (the
// oldest touch) and the back key. The event system updates it as input arrives.
class InputState {
 public:
  int TouchCount() const { return static_cast<int>(m_touches.size()); }
  const Touch& GetTouch(int index) const { return m_touches.at(static_cast<size_t>(index)); }
  bool PrimaryHeld() const;
  Vector2 PrimaryPosition() const;
  bool PrimaryWentDown() const { return m_primaryDown; }
  bool PrimaryWentUp() const { return m_primaryUp; }
  bool BackKeyDown() const { return m_backKeyDown; }

  // Frame bookkeeping: ended touches go, the rest become stationary.
  void BeginFrame();
  void PointerDown(int id, Vector2 position);
  void PointerMove(int id, Vector2 position);
  void PointerUp(int id, Vector2 position);
  void BackKey() { m_backKeyDown = true; }

 private:
  Touch* Find(int id);

  std::vector<Touch> m_touches;
  bool m_primaryDown = false;
  bool m_primaryUp = false;
  bool m_backKeyDown = false;
};

}  // namespace ui
