#pragma once

#include "platform/engine/GameObject.h"

namespace ui {

// A copy of a subtree that looks the same and does nothing: rectangles, images, raw images,
// texts, canvas groups, masks and layout components are copied; buttons, toggles, scroll
// views, animators and every other behaviour are left out.
class VisualCopy {
 public:
  // The copy as the last child of `parent`.
  static engine::GameObject& Copy(const engine::GameObject& source, engine::GameObject& parent);

 private:
  static void CopyComponents(const engine::GameObject& source, engine::GameObject& target);
};

}  // namespace ui
