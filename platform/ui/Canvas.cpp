/*
 * Fits the canvas rect to the screen at a scale taken from a reference resolution, and reports
 * changes that affect drawing or raycasts. The setters notify UiChanges only when a value really
 * changed and the canvas sits on an object. Enabling and disabling register and unregister the
 * canvas with the current UiSystem, if there is one.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiChanges.h"
#include "platform/ui/UiSystem.h"

namespace ui {

float Canvas::ScaleFor(Vector2 screenSize, Vector2 reference, float match) {
  if (reference.x <= 0.0f || reference.y <= 0.0f || screenSize.x <= 0.0f || screenSize.y <= 0.0f)
    return 1.0f;
  // Blending logarithms keeps the axes balanced: twice the width and half the height give 1 and
  // -1, so match 0.5 yields scale 1.
  const float logWidth = std::log2(screenSize.x / reference.x);
  const float logHeight = std::log2(screenSize.y / reference.y);
  return std::pow(2.0f, logWidth + (logHeight - logWidth) * match);
}

const Camera* Canvas::EventCamera() const {
  return m_renderMode == RenderMode::ScreenSpaceCamera ? m_worldCamera.Get() : nullptr;
}

void Canvas::SetSortingOrder(int order) {
  if (AssignIfChanged(m_sortingOrder, order) && gameObject() != nullptr)
    UiChanges::Structure(GetGameObject());
}

void Canvas::SetRenderMode(RenderMode mode) {
  if (AssignIfChanged(m_renderMode, mode))
    CameraChanged();
}

void Canvas::SetWorldCamera(Camera* camera) {
  if (m_worldCamera.Get() == camera)
    return;
  m_worldCamera = camera;
  CameraChanged();
}

void Canvas::CameraChanged() {
  // Raycast targets carry the camera they were drawn under.
  if (gameObject() != nullptr)
    UiChanges::Appearance(GetGameObject());
}

void Canvas::FitToScreen(Vector2 screenSize) {
  m_scaleFactor = ScaleFor(screenSize, m_referenceResolution, m_matchWidthOrHeight);
  RectTransform& rect = RectOf(GetGameObject());
  rect.SetAnchors({0, 0});
  rect.SetPivot({0.5f, 0.5f});
  // At scale 2 a 1920-wide screen gives 960 units, which the local scale brings back to 1920.
  rect.SetSizeDelta(screenSize / m_scaleFactor);
  rect.SetAnchoredPosition(screenSize * 0.5f);
  rect.SetLocalScale({m_scaleFactor, m_scaleFactor});
  rect.SetLocalRotation(0.0f);
}

bool Canvas::IsRootCanvas() const {
  // Starts at the parent, so the canvas does not find itself.
  for (engine::GameObject* node = GetGameObject().GetParent(); node != nullptr;
       node = node->GetParent()) {
    if (node->GetComponent<Canvas>() != nullptr)
      return false;
  }
  return true;
}

void Canvas::OnEnable() {
  if (UiSystem* system = UiSystem::TryCurrent())
    system->RegisterCanvas(*this);
}

void Canvas::OnDisable() {
  if (UiSystem* system = UiSystem::TryCurrent())
    system->UnregisterCanvas(*this);
}

}  // namespace ui
