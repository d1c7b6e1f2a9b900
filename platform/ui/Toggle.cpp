/*
 * Keeps a toggle's state, check mark, group and listeners in step, with clicks and both setters
 * going through one private method that stores the state before telling anyone.
 */
#include "platform/ui/Toggle.h"

#include "platform/ui/ToggleGroup.h"

namespace ui {

void Toggle::SetIsOn(bool on) {
  Set(on, true);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  Set(on, false);
}

void Toggle::Set(bool on, bool notify) {
  if (m_isOn == on) {
    // `graphic` is public and may have been reassigned, so it is synced even without a change.
    UpdateGraphic();
    return;
  }
  m_isOn = on;
  UpdateGraphic();
  // The others go off, and fire their own events even when `notify` is false, before this toggle's
  // event.
  if (on) {
    if (ToggleGroup* group = m_group.Get())
      group->NotifyToggleOn(*this);
  }
  if (notify)
    onValueChanged.Invoke(on);
}

void Toggle::SetGroup(ToggleGroup* group) {
  if (ToggleGroup* old = m_group.Get())
    old->Unregister(*this);
  m_group = group;
  if (group != nullptr) {
    group->Register(*this);
    if (m_isOn)
      group->NotifyToggleOn(*this);
  }
}

void Toggle::OnPointerClick(PointerEventData& /*eventData*/) {
  if (!IsActiveAndEnabled() || !IsInteractable())
    return;
  ToggleGroup* group = m_group.Get();
  if (m_isOn && group != nullptr && !group->allowSwitchOff)
    return;
  SetIsOn(!m_isOn);
}

void Toggle::OnEnable() {
  UpdateGraphic();
}

void Toggle::OnDestroy() {
  if (ToggleGroup* group = m_group.Get())
    group->Unregister(*this);
}

void Toggle::UpdateGraphic() {
  if (Graphic* mark = graphic.Get())
    mark->SetEnabled(m_isOn);
}

}  // namespace ui
