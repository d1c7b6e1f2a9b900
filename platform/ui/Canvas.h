#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Camera.h"
#include "platform/ui/UiMath.h"

namespace ui {

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };

// The root of a UI tree. It sizes its RectTransform to the screen divided by the scale
// factor, which scales the design resolution (360x640) to the screen: the logarithmic
// blend of the width and height ratios by `matchWidthOrHeight` (0 width, 1 height).
class Canvas : public engine::Component {
 public:
  int sortingOrder = 0;
  Vector2 referenceResolution{360.0f, 640.0f};
  float matchWidthOrHeight = 0.0f;
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  engine::Ref<Camera> worldCamera;

  float ScaleFactor() const { return m_scaleFactor; }
  // The camera that presses and conversions on this canvas go through (nullptr: overlay).
  const Camera* EventCamera() const;
  // Sizes the root rectangle for the screen; the UI system calls it before each layout.
  void FitToScreen(Vector2 screenSize);
  // Not nested under another canvas.
  bool IsRootCanvas() const;

  static float ScaleFor(Vector2 screenSize, Vector2 reference, float match);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  float m_scaleFactor = 1.0f;
};

}  // namespace ui
