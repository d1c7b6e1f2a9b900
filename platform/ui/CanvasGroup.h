#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace ui {

// Alpha, interactability and raycast blocking for a whole subtree.
class CanvasGroup : public engine::Component {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  float GetAlpha() const { return alpha; }
  void SetAlpha(float value) { alpha = value; }

  // Whether the canvas groups over `object` (itself included) let its controls react.
  static bool AllowsInteraction(const engine::GameObject& object);
};

}  // namespace ui
