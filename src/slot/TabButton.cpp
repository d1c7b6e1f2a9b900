/*
 * Passes taps to the one installed action, handing over the button itself; that action decides
 * whether Select or Deselect follows, and these only fire their events.
 */
#include "src/slot/TabButton.h"

#include "platform/ui/ComponentRegistry.h"

namespace game {

void TabButton::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<TabButton>("TabButton")
      .Field("_isDefaultButton", &TabButton::_isDefaultButton)
      .Reference("RedDotObj", &TabButton::RedDotObj)
      .Reference("HintText", &TabButton::HintText);
}

void TabButton::OnPointerClick(ui::PointerEventData& /*eventData*/) {
  CallClickAction();
}

void TabButton::CallClickAction() {
  if (_onClickTabAction)
    _onClickTabAction(this);
}

void TabButton::AddOnClickListener(std::function<void(TabButton*)> action) {
  // Stored before the default button's call below, which runs the new action before this method
  // returns.
  _onClickTabAction = std::move(action);
  if (_isDefaultButton)
    CallClickAction();
}

void TabButton::AddHasClickedListener(std::function<void()> action) {
  m_hasClickedAction = std::move(action);
}

void TabButton::Select() {
  _onSelectEvent.Invoke();
}

void TabButton::Deselect() {
  _onDeselectEvent.Invoke();
}

}  // namespace game
