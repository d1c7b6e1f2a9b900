/*
 * Turns the tutorial's tap into the tab button's own click action, looking the button up on the
 * marker's object when Init has not found it yet.
 */
#include "src/tutorial/TutorialStepTabButton.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "src/slot/TabButton.h"

namespace game {

void TutorialStepTabButton::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  DeclareCommon(registry.Declare<TutorialStepTabButton>("TutorialStepTabButton"))
      .Reference("imageReference", &TutorialStepTabButton::m_imageReference);
}

void TutorialStepTabButton::Init() {
  m_tabButton = GetGameObject().GetComponent<TabButton>();
}

TutorialStepBase::Action TutorialStepTabButton::GetAction() {
  // The Ref lets an action that outlives its marker find null and return.
  engine::Ref<TutorialStepTabButton> self = this;
  return [self] {
    TutorialStepTabButton* marker = self.Get();
    if (marker == nullptr)
      return;
    if (!marker->m_tabButton)
      marker->Init();
    // An object without a TabButton makes the tap do nothing.
    if (TabButton* button = marker->m_tabButton.Get())
      button->CallClickAction();
  };
}

}  // namespace game
