#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/IPointerDownHandler.h"
#include "platform/ui/IPointerEnterHandler.h"
#include "platform/ui/IPointerExitHandler.h"
#include "platform/ui/IPointerUpHandler.h"

namespace ui {

// Base of the controls: interactability (its own flag and the canvas groups above it),
// press and hover state, and keyboard focus through the event system's selection.
class Selectable : public engine::Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  bool interactable = true;
  engine::Ref<Graphic> targetGraphic;

  // Its own flag, and no canvas group above it switching interaction off.
  bool IsInteractable() const;
  bool IsPressed() const { return m_pressed; }
  bool IsHovered() const { return m_hovered; }

  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnPointerEnter(PointerEventData& eventData) override;
  void OnPointerExit(PointerEventData& eventData) override;

  // Focus and keyboard input, from the event system.
  virtual void OnSelect() {}
  virtual void OnDeselect() {}
  virtual void OnTextInput(const std::string& /*text*/) {}
  virtual void OnKey(Key /*key*/) {}

 protected:
  void OnDisable() override;

 private:
  bool m_pressed = false;
  bool m_hovered = false;
};

}  // namespace ui
