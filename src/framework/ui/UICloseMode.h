#pragma once

#include <cstdint>

namespace game {

// How a page leaves the stack.
enum class UICloseMode : int32_t {
  Destroy = 0,  // the object goes; the next opening makes a new one
  Hide = 1,     // hidden and kept in the page cache
};

}  // namespace game
