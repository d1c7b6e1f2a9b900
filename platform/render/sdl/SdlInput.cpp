/*
 * Translates SDL events into calls on the UI event system, with positions converted to a screen
 * whose y runs up from the bottom. Poll empties SDL's queue through Handle, which can also be fed
 * single events. Mouse and fingers share one set of pointer ids, and a finger keeps its id from
 * touch to lift. Quit and resize requests are only noted as flags for the caller to read.
 */
#include "platform/render/sdl/SdlInput.h"

#include <SDL.h>

#include "platform/render/sdl/SdlRenderer.h"

namespace render {

SdlInput::SdlInput(ui::EventSystem& events, const SdlRenderer* renderer, Vector2 fallbackSize)
    : m_events(events), m_renderer(renderer), m_fallbackSize(fallbackSize) {}

void SdlInput::Poll() {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0)
    Handle(event);
}

// Reading clears the flag, so several size events between two calls count as one resize.
bool SdlInput::TakeResized() {
  const bool resized = m_resized;
  m_resized = false;
  return resized;
}

Vector2 SdlInput::FromWindow(float x, float y) const {
  if (m_renderer != nullptr)
    return m_renderer->WindowToScreen(x, y);
  // Window y runs down and screen y up: with a height of 640, (10, 40) becomes (10, 600).
  return {x, m_fallbackSize.y - y};
}

// SDL has already made a touch on a window with a renderer a fraction of the renderer's
// viewport, not of the window: read as the window's, a tap in a letterboxed window would land
// beside where it was made.
Vector2 SdlInput::FromTouch(float normalizedX, float normalizedY) const {
  if (m_renderer != nullptr && m_renderer->Window() != nullptr)
    return m_renderer->TouchToScreen(normalizedX, normalizedY);
  return FromWindow(normalizedX * m_fallbackSize.x, normalizedY * m_fallbackSize.y);
}

// Only a finger going down creates an id; for moves and lifts of a finger that is not known the
// answer is -1, and the caller drops the event.
int SdlInput::PointerOfFinger(int64_t finger, bool create) {
  if (auto it = m_fingers.find(finger); it != m_fingers.end())
    return it->second;
  if (!create)
    return -1;
  // The lowest free id, so pointer ids stay small however many taps a run sees.
  int id = 1;
  // The break leaves before ++id runs, so id is still the free one. With ids 1 and 2 in use and 1
  // lifted, the next finger gets 1 again.
  for (bool taken = true; taken; ++id) {
    taken = false;
    for (const auto& [key, used] : m_fingers)
      taken = taken || used == id;
    if (!taken)
      break;
  }
  m_fingers[finger] = id;
  return id;
}

void SdlInput::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      m_quit = true;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        m_resized = true;
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
        m_mouseDown = true;
        m_events.QueuePointerDown(kMousePointer, FromWindow(static_cast<float>(event.button.x),
                                                            static_cast<float>(event.button.y)));
      }
      break;
    case SDL_MOUSEBUTTONUP:
      // A release counts only after a press was queued, so the event system gets no lone mouse
      // release from here.
      if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT &&
          m_mouseDown) {
        m_mouseDown = false;
        m_events.QueuePointerUp(kMousePointer, FromWindow(static_cast<float>(event.button.x),
                                                          static_cast<float>(event.button.y)));
      }
      break;
    case SDL_MOUSEMOTION:
      // Moves are passed on whether or not a button is held.
      if (event.motion.which != SDL_TOUCH_MOUSEID) {
        m_events.QueuePointerMove(kMousePointer, FromWindow(static_cast<float>(event.motion.x),
                                                            static_cast<float>(event.motion.y)));
      }
      break;
    case SDL_FINGERDOWN:
      m_events.QueuePointerDown(PointerOfFinger(event.tfinger.fingerId, true),
                                FromTouch(event.tfinger.x, event.tfinger.y));
      break;
    case SDL_FINGERMOTION:
      if (const int id = PointerOfFinger(event.tfinger.fingerId, false); id >= 0)
        m_events.QueuePointerMove(id, FromTouch(event.tfinger.x, event.tfinger.y));
      break;
    case SDL_FINGERUP:
      if (const int id = PointerOfFinger(event.tfinger.fingerId, false); id >= 0) {
        // The lift is queued under the finger's id before the id is given up for reuse.
        m_events.QueuePointerUp(id, FromTouch(event.tfinger.x, event.tfinger.y));
        m_fingers.erase(event.tfinger.fingerId);
      }
      break;
    case SDL_KEYDOWN:
      // A held Backspace repeats; a held back key or Return does not.
      if (event.key.keysym.sym == SDLK_BACKSPACE)
        m_events.QueueKey(ui::Key::Backspace);
      else if (event.key.repeat != 0)
        break;
      else if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK)
        m_events.QueueBackKey();
      else if (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER)
        m_events.QueueKey(ui::Key::Return);
      break;
    case SDL_TEXTINPUT:
      m_events.QueueText(event.text.text);
      break;
    default:
      break;
  }
}

}  // namespace render
