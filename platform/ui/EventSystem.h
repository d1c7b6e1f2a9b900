#pragma once

#include <deque>
#include <map>
#include <string>

#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/InputState.h"
#include "platform/ui/PointerEventData.h"

namespace ui {

class Selectable;

enum class Key { Backspace, Return, Escape };

// Turns raw pointer, key and text input into UI events. Input is queued (by the SDL layer
// or TestInput) and processed in the frame's pump phase against the last drawn frame:
// down goes to the nearest handler up from the hit, which then holds the pointer (up,
// click and drags go to it wherever the pointer moves); a drag starts once the pointer
// has moved `dragThreshold` pixels, and then the press no longer clicks.
class EventSystem {
 public:
  explicit EventSystem(GraphicRaycaster& raycaster);

  float dragThreshold = 10.0f;

  void QueuePointerDown(int pointerId, Vector2 position);
  void QueuePointerMove(int pointerId, Vector2 position);
  void QueuePointerUp(int pointerId, Vector2 position);
  void QueueBackKey();
  void QueueText(std::string text);
  void QueueKey(Key key);

  // Processes the queue; the UI system calls it once per frame.
  void Process();

  InputState& Input() { return m_input; }
  const InputState& Input() const { return m_input; }
  Selectable* CurrentSelected() const { return m_selected.Get(); }
  void SetSelected(Selectable* selectable);
  // The pointer's state while it is down (or hovering), else nullptr.
  const PointerEventData* Pointer(int pointerId) const;
  bool IsPointerOverUi(Vector2 screenPoint) const;

  engine::Event<> onBackKey;

 private:
  struct RawEvent {
    enum class Kind { Down, Move, Up, Back, Text, Key } kind;
    int pointerId = 0;
    Vector2 position;
    std::string text;
    Key key = Key::Return;
  };

  void Dispatch(const RawEvent& event);
  void PointerDown(int pointerId, Vector2 position);
  void PointerMove(int pointerId, Vector2 position);
  void PointerUp(int pointerId, Vector2 position);
  void ProcessDrag(PointerEventData& data);
  void HandleEnterExit(PointerEventData& data, engine::GameObject* target);
  void SelectFromPress(engine::GameObject* hit);

  GraphicRaycaster& m_raycaster;
  InputState m_input;
  std::deque<RawEvent> m_queue;
  std::map<int, PointerEventData> m_pointers;
  engine::Ref<Selectable> m_selected;
};

}  // namespace ui
