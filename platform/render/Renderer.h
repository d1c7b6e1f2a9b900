#pragma once

#include "platform/render/DrawList.h"

namespace render {

// Draws a frame's draw list. The null renderer records it; the SDL renderer draws it.
class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void Render(const DrawList& list) = 0;
};

}  // namespace render
