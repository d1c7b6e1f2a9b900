#pragma once

#include "platform/engine/Component.h"

namespace game {

// The horizontal swipe between main tabs. Only UIController.EnableSwipeGesture writes the
// gate; it is false until something enables it.
class SwipeHandler : public engine::Component {
 public:
  bool CanTrigger = false;
};

}  // namespace game
