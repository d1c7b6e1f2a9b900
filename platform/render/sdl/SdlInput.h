#pragma once

#include <cstdint>
#include <map>

#include "platform/ui/EventSystem.h"

union SDL_Event;

namespace render {

class SdlRenderer;

// Feeds SDL's input to the UI event system: the mouse (pointer 0) and each finger (pointers
// 1 and up, in the order they touched) as pointers, Escape and the Android back button as
// the back key, typed text and editing keys. Touches also arrive from SDL as emulated
// mouse events; those are dropped so a tap counts once.
class SdlInput {
 public:
  static constexpr int kMousePointer = 0;

  // `renderer` maps window positions to the UI screen; null in tests (positions pass
  // through, touches span `fallbackSize`).
  SdlInput(ui::EventSystem& events, const SdlRenderer* renderer,
           Vector2 fallbackSize = {360.0f, 640.0f});

  // Drains SDL's event queue.
  void Poll();
  void Handle(const SDL_Event& event);

  bool QuitRequested() const { return m_quit; }
  // The window changed size since the last call.
  bool TakeResized();

 private:
  Vector2 FromWindow(float x, float y) const;
  Vector2 FromTouch(float normalizedX, float normalizedY) const;
  int PointerOfFinger(int64_t finger, bool create);

  ui::EventSystem& m_events;
  const SdlRenderer* m_renderer;
  Vector2 m_fallbackSize;
  std::map<int64_t, int> m_fingers;
  bool m_mouseDown = false;
  bool m_quit = false;
  bool m_resized = false;
};

}  // namespace render
