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
  int GetSortingOrder() const { return m_sortingOrder; }
  void SetSortingOrder(int order);
  Vector2 GetReferenceResolution() const { return m_referenceResolution; }
  void SetReferenceResolution(Vector2 resolution) { m_referenceResolution = resolution; }
  float GetMatchWidthOrHeight() const { return m_matchWidthOrHeight; }
  void SetMatchWidthOrHeight(float match) { m_matchWidthOrHeight = match; }
  RenderMode GetRenderMode() const { return m_renderMode; }
  void SetRenderMode(RenderMode mode);
  Camera* GetWorldCamera() const { return m_worldCamera.Get(); }
  void SetWorldCamera(Camera* camera);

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
  void CameraChanged();

  // The scale is worked out again before every layout, so resolution and match need no mark.
  int m_sortingOrder = 0;
  Vector2 m_referenceResolution{360.0f, 640.0f};
  float m_matchWidthOrHeight = 0.0f;
  RenderMode m_renderMode = RenderMode::ScreenSpaceOverlay;
  engine::Ref<Camera> m_worldCamera;
  float m_scaleFactor = 1.0f;
};

}  // namespace ui
