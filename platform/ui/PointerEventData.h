#pragma once

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Camera.h"
#include "platform/ui/UiMath.h"

namespace ui {

// The state of one pointer (finger or mouse) as handlers see it.
struct PointerEventData {
  int pointerId = 0;
  Vector2 position;       // screen pixels, y up
  Vector2 delta;          // since the previous event of this pointer
  Vector2 pressPosition;  // where it went down
  double pressTimeMs = 0.0;
  engine::Ref<engine::GameObject> pointerEnter;     // the object it is over
  engine::Ref<engine::GameObject> pointerPress;     // the object that took the press
  engine::Ref<engine::GameObject> rawPointerPress;  // the object hit at the press
  engine::Ref<engine::GameObject> pointerDrag;      // the object that receives drags
  engine::Ref<engine::GameObject> pointerCurrentRaycast;
  engine::Ref<const Camera> pressEventCamera;
  bool dragging = false;
  bool eligibleForClick = false;
  bool useDragThreshold = true;
  bool pressed = false;
};

}  // namespace ui
