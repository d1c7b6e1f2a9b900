#pragma once

#include <functional>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/IPointerClickHandler.h"
#include "platform/ui/TextLabel.h"

namespace ui {
class ComponentRegistry;
}

namespace game {

// One button of the main tab bar, with a hint dot and a count label that other parts fill.
// A tap does only what the bar installed; until then the button is inert.
class TabButton : public engine::Component, public ui::IPointerClickHandler {
 public:
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);

  bool _isDefaultButton = false;
  engine::Event<> _onSelectEvent;
  engine::Event<> _onDeselectEvent;
  engine::Ref<engine::GameObject> RedDotObj;
  engine::Ref<ui::TextLabel> HintText;

  void OnPointerClick(ui::PointerEventData& eventData) override;
  // Acts as a tap, for the swipe and the tutorial's markers.
  void CallClickAction();
  // Replaces the tap action; a default button is selected through it at once.
  virtual void AddOnClickListener(std::function<void(TabButton*)> action);
  // Replaces the action of a tap on the already selected button.
  virtual void AddHasClickedListener(std::function<void()> action);
  virtual void Select();
  virtual void Deselect();

  bool HasClickAction() const { return static_cast<bool>(_onClickTabAction); }
  void InvokeHasClickedAction() const {
    if (m_hasClickedAction)
      m_hasClickedAction();
  }

 private:
  std::function<void()> m_hasClickedAction;
  std::function<void(TabButton*)> _onClickTabAction;
};

}  // namespace game
