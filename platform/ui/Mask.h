#pragma once

#include "platform/engine/Component.h"

namespace ui {

// Clips its subtree to its own rectangle (the screen bounds of it, when rotated), for
// drawing and for raycasts. The node's own graphic is drawn unless hidden here.
class Mask : public engine::Component {
 public:
  bool showMaskGraphic = true;
};

}  // namespace ui
