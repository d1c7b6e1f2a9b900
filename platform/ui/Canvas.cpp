#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace ui {

float Canvas::ScaleFor(Vector2 screenSize, Vector2 reference, float match) {
  if (reference.x <= 0.0f || reference.y <= 0.0f || screenSize.x <= 0.0f || screenSize.y <= 0.0f)
    return 1.0f;
  const float logWidth = std::log2(screenSize.x / reference.x);
  const float logHeight = std::log2(screenSize.y / reference.y);
  return std::pow(2.0f, logWidth + (logHeight - logWidth) * match);
}

const Camera* Canvas::EventCamera() const {
  return renderMode == RenderMode::ScreenSpaceCamera ? worldCamera.Get() : nullptr;
}

void Canvas::FitToScreen(Vector2 screenSize) {
  m_scaleFactor = ScaleFor(screenSize, referenceResolution, matchWidthOrHeight);
  RectTransform& rect = RectOf(GetGameObject());
  rect.anchorMin = rect.anchorMax = {0, 0};
  rect.pivot = {0.5f, 0.5f};
  rect.sizeDelta = screenSize / m_scaleFactor;
  rect.anchoredPosition = screenSize * 0.5f;
  rect.localScale = {m_scaleFactor, m_scaleFactor};
  rect.localRotation = 0.0f;
}

bool Canvas::IsRootCanvas() const {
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
