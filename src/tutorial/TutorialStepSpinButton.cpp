/*
 * Supplies a tap action that plays the spin button's movement and then calls the spin handler
 * installed on it, finding the button late if Init has not.
 */
#include "src/tutorial/TutorialStepSpinButton.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/ComponentRegistry.h"
#include "src/slot/SpinButton.h"

namespace game {

void TutorialStepSpinButton::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  DeclareCommon(registry.Declare<TutorialStepSpinButton>("TutorialStepSpinButton"));
}

void TutorialStepSpinButton::Init() {
  m_spinButton = GetGameObject().GetComponent<SpinButton>();
}

TutorialStepBase::Action TutorialStepSpinButton::GetAction() {
  // Captured as a Ref because the stored action may run after the marker is gone.
  engine::Ref<TutorialStepSpinButton> self = this;
  return [self] {
    TutorialStepSpinButton* marker = self.Get();
    if (marker == nullptr)
      return;
    if (!marker->m_spinButton)
      marker->Init();
    SpinButton* button = marker->m_spinButton.Get();
    if (button == nullptr)
      return;
    button->CallMoveAnimatiton();
    // With no handler installed, the tap just plays the movement.
    if (button->SpinAction)
      button->SpinAction();
  };
}

}  // namespace game
