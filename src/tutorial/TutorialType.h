#pragma once

#include <cstdint>

namespace game {

// A part of the first-run tutorial, and also the stored progress: the last part finished.
enum class TutorialType : int32_t {
  None = 0,                 // no part; nothing done yet
  CreateFirstBuilding = 1,  // first house built
  NameChange = 2,           // name part finished
  SlotMachine = 3,          // slot part finished
  Completed = 4,            // the account exists on the server
};

}  // namespace game
