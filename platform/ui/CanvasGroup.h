#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/UiChanges.h"

namespace ui {

// Alpha, interactability and raycast blocking for a whole subtree.
class CanvasGroup : public engine::Component {
 public:
  float GetAlpha() const { return m_alpha; }
  void SetAlpha(float value) { Set(m_alpha, value); }
  bool IsInteractable() const { return m_interactable; }
  void SetInteractable(bool value) { m_interactable = value; }
  bool GetBlocksRaycasts() const { return m_blocksRaycasts; }
  void SetBlocksRaycasts(bool value) { Set(m_blocksRaycasts, value); }
  bool GetIgnoreParentGroups() const { return m_ignoreParentGroups; }
  void SetIgnoreParentGroups(bool value) { Set(m_ignoreParentGroups, value); }

  // Whether the canvas groups over `object` (itself included) let its controls react.
  static bool AllowsInteraction(const engine::GameObject& object);

 private:
  template <typename T>
  void Set(T& field, T value) {
    if (AssignIfChanged(field, value) && gameObject() != nullptr)
      UiChanges::Appearance(GetGameObject());
  }

  float m_alpha = 1.0f;
  bool m_interactable = true;
  bool m_blocksRaycasts = true;
  bool m_ignoreParentGroups = false;
};

}  // namespace ui
