#pragma once

#include <cstdint>

namespace game {

// A picture of the tutorial's guide, by its index in the overlay's picture list.
enum class TutorialNPCIcon : int32_t {
  Boy_1_Greet = 0,
  Boy_1_Encourage = 1,
  Boy_1_Celebrate = 2,
};

}  // namespace game
