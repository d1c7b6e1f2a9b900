/*
 * Gives the tutorial an action that focuses the text field on the marker's own object, looking the
 * field up when the action runs if Init has not found it yet.
 */
#include "src/tutorial/TutorialStepInput.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/InputField.h"

namespace game {

void TutorialStepInput::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  DeclareCommon(registry.Declare<TutorialStepInput>("TutorialStepInput"));
}

void TutorialStepInput::Init() {
  m_hookInputField = GetGameObject().GetComponent<ui::InputField>();
}

TutorialStepBase::Action TutorialStepInput::GetAction() {
  // The action can outlive the marker; the Ref then yields null.
  engine::Ref<TutorialStepInput> self = this;
  return [self] {
    TutorialStepInput* marker = self.Get();
    if (marker == nullptr)
      return;
    if (!marker->m_hookInputField)
      marker->Init();
    if (ui::InputField* field = marker->m_hookInputField.Get())
      field->ActivateInputField();
  };
}

}  // namespace game
