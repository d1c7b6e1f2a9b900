#pragma once

#include <cstdint>

namespace game {

// How the guide's dialog panel comes in (or, for Slide_Out_Left, goes out).
enum class TutorialNPCAnimationType : int32_t {
  None = 0,            // shown at once
  Slide_In_Left = 1,   // the picture slides in from the left while the panel fades in
  Slide_Out_Left = 2,  // as an exit: the name goes, the picture slides out, the panel shrinks
  Fade_In = 3,         // picture and panel fade in
};

}  // namespace game
