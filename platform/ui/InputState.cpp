/*
 * Keeps touches in order of arrival, so the front one is the primary pointer. BeginFrame has to
 * run before a frame's events, since it clears the one-frame flags and deltas that those events
 * then build up.
 */
#include "platform/ui/InputState.h"

#include <algorithm>

namespace ui {

bool InputState::PrimaryHeld() const {
  return !m_touches.empty() && m_touches.front().phase != TouchPhase::Ended;
}

Vector2 InputState::PrimaryPosition() const {
  return m_touches.empty() ? Vector2{} : m_touches.front().position;
}

void InputState::BeginFrame() {
  // An ended touch stays listed until here, so that polling code can see its Ended phase. If the
  // front one goes, the next becomes primary without raising m_primaryDown.
  std::erase_if(m_touches, [](const Touch& touch) { return touch.phase == TouchPhase::Ended; });
  for (Touch& touch : m_touches) {
    touch.phase = TouchPhase::Stationary;
    touch.deltaPosition = {};
  }
  m_primaryDown = m_primaryUp = m_backKeyDown = false;
}

Touch* InputState::Find(int id) {
  auto it = std::find_if(m_touches.begin(), m_touches.end(),
                         [id](const Touch& touch) { return touch.fingerId == id; });
  return it == m_touches.end() ? nullptr : &*it;
}

void InputState::PointerDown(int id, Vector2 position) {
  if (Find(id) != nullptr)
    return;
  m_touches.push_back({id, position, {}, TouchPhase::Began});
  if (m_touches.size() == 1)
    m_primaryDown = true;
}

void InputState::PointerMove(int id, Vector2 position) {
  Touch* touch = Find(id);
  if (touch == nullptr || touch->phase == TouchPhase::Ended)
    return;
  // Several moves in one frame add up: 10 to 14 to 20 gives a delta of 10.
  touch->deltaPosition += position - touch->position;
  touch->position = position;
  // A touch that moves in its first frame stays Began, so its start is not hidden.
  if (touch->phase != TouchPhase::Began)
    touch->phase = TouchPhase::Moved;
}

void InputState::PointerUp(int id, Vector2 position) {
  Touch* touch = Find(id);
  if (touch == nullptr)
    return;
  if (touch == &m_touches.front())
    m_primaryUp = true;
  touch->deltaPosition += position - touch->position;
  touch->position = position;
  touch->phase = TouchPhase::Ended;
}

}  // namespace ui
