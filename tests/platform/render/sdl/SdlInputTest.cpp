/*
 * Passes hand-built SDL events to the input adapter and reads the result from the UI event system,
 * without a window or a device. Handle takes one event at a time and Process then makes a frame of
 * what has arrived, so pointer and key checks come after a Process call. Resize and quit requests
 * are read from the adapter itself and need no frame. With a null renderer, positions map onto a
 * 360 x 640 canvas whose y grows upwards.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/render/sdl/SdlInput.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"

namespace {

using render::SdlInput;

class SdlInputTest : public ::testing::Test {
 protected:
  static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event event{};
    event.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.which = which;
    event.button.x = x;
    event.button.y = y;
    // SDL_Event is a union, so the motion fields are written last, over the button fields set
    // above.
    if (type == SDL_MOUSEMOTION) {
      event.motion.which = which;
      event.motion.x = x;
      event.motion.y = y;
    }
    return event;
  }

  // SDL gives finger positions as fractions from 0 to 1, with y growing downwards.
  static SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
  }

  static SDL_Event Key(SDL_Keycode key, bool repeat = false) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    event.key.repeat = repeat ? 1 : 0;
    return event;
  }

  // Declaration order matters: the event system takes the raycaster and the adapter takes the
  // event system, so each must be built before its user and destroyed after it.
  ui::GraphicRaycaster raycaster;
  ui::EventSystem events{raycaster};
  SdlInput input{events, nullptr};
};

TEST_F(SdlInputTest, TheMouseIsThePrimaryPointerWithYFlippedToTheUi) {
  input.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 100, 40));
  events.Process();
  EXPECT_TRUE(events.Input().PrimaryWentDown());
  // 40 below the top of a 640 high canvas is 600 above its bottom.
  EXPECT_EQ(events.Input().PrimaryPosition(), (render::Vector2{100, 600}));

  input.Handle(Mouse(SDL_MOUSEMOTION, 120, 640));
  input.Handle(Mouse(SDL_MOUSEBUTTONUP, 120, 640));
  events.Process();
  EXPECT_TRUE(events.Input().PrimaryWentUp());
}

TEST_F(SdlInputTest, TouchesArePointersAndTheirEmulatedMouseEventsAreDropped) {
  input.Handle(Finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f));
  // SDL marks mouse events it makes from touches with this id. Handling this one as well would
  // report a single press twice.
  input.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 180, 160, SDL_TOUCH_MOUSEID));
  events.Process();
  ASSERT_EQ(events.Input().TouchCount(), 1);
  // 0.5 x 360 = 180 and (1 - 0.25) x 640 = 480.
  EXPECT_EQ(events.Input().PrimaryPosition(), (render::Vector2{180, 480}));

  input.Handle(Finger(SDL_FINGERDOWN, 78, 0.1f, 0.1f));
  events.Process();
  EXPECT_EQ(events.Input().TouchCount(), 2);
  input.Handle(Finger(SDL_FINGERUP, 77, 0.5f, 0.25f));
  input.Handle(Finger(SDL_FINGERUP, 78, 0.1f, 0.1f));
  input.Handle(Finger(SDL_FINGERUP, 99, 0.1f, 0.1f));  // never went down: ignored
  events.Process();
  // The first Process covers the frame in which the fingers lift; by the frame after it none may
  // be left.
  events.Process();
  EXPECT_EQ(events.Input().TouchCount(), 0);
}

TEST_F(SdlInputTest, EscapeIsTheBackKeyAndWindowEventsAreReported) {
  int backs = 0;
  events.onBackKey.Add([&] { ++backs; });
  input.Handle(Key(SDLK_ESCAPE));
  input.Handle(Key(SDLK_ESCAPE, true));  // a held key backs out once
  events.Process();
  EXPECT_EQ(backs, 1);
  EXPECT_TRUE(events.Input().BackKeyDown());

  SDL_Event resize{};
  resize.type = SDL_WINDOWEVENT;
  resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  input.Handle(resize);
  // Taking the flag clears it, so one resize is acted on once.
  EXPECT_TRUE(input.TakeResized());
  EXPECT_FALSE(input.TakeResized());

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_FALSE(input.QuitRequested());
  input.Handle(quit);
  EXPECT_TRUE(input.QuitRequested());
}

}  // namespace
