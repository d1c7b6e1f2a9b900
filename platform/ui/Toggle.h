#pragma once

#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/IPointerClickHandler.h"
#include "platform/ui/Selectable.h"

namespace ui {

class ToggleGroup;

// An on/off control; a click flips it. `graphic` (the check mark) is drawn only while on.
class Toggle : public Selectable, public IPointerClickHandler {
 public:
  engine::Ref<Graphic> graphic;
  engine::Event<bool> onValueChanged;

  bool IsOn() const { return m_isOn; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  void SetGroup(ToggleGroup* group);
  ToggleGroup* Group() const { return m_group.Get(); }

  void OnPointerClick(PointerEventData& eventData) override;

 protected:
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void Set(bool on, bool notify);
  void UpdateGraphic();

  bool m_isOn = false;
  engine::Ref<ToggleGroup> m_group;
};

}  // namespace ui
