#pragma once

#include "platform/engine/Component.h"
#include "platform/ui/UiMath.h"

namespace ui {

// The UI camera: maps world points to screen pixels. UI world space is screen space, so
// the default camera is the identity; `zoom` and `offset` serve world views panned over it.
class Camera : public engine::Component {
 public:
  float zoom = 1.0f;
  Vector2 offset;

  Vector2 WorldToScreenPoint(Vector2 world) const { return world * zoom + offset; }
  Vector2 ScreenToWorldPoint(Vector2 screen) const {
    return zoom != 0.0f ? (screen - offset) / zoom : screen - offset;
  }
};

}  // namespace ui
