#include "src/tutorial/TutorialStepButtons.h"

#include <utility>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComponentRegistry.h"

namespace game {

void TutorialStepButtons::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  DeclareCommon(registry.Declare<TutorialStepButtons>("TutorialStepButtons"));
}

void TutorialStepButtons::Init() {
  m_hookBtn = GetGameObject().GetComponent<ui::Button>();
}

// Init runs before the first frame; a press from code may come earlier.
ui::Button* TutorialStepButtons::HookButton() {
  if (!m_hookBtn)
    Init();
  return m_hookBtn.Get();
}

void TutorialStepButtons::Invoke() {
  if (ui::Button* button = HookButton())
    button->onClick.Invoke();
}

TutorialStepBase::Action TutorialStepButtons::GetAction() {
  engine::Ref<TutorialStepButtons> self = this;
  return [self] {
    if (TutorialStepButtons* marker = self.Get())
      marker->Invoke();
  };
}

void TutorialStepButtons::AddListener(Action callback) {
  ui::Button* button = HookButton();
  if (button == nullptr) {
    engine::Log::Error("tutorial step marker without a button: " + GetGameObject().GetName());
    return;
  }
  if (m_currentAddedAction != 0) {
    engine::Log::Error("tutorial step marker got a second pending listener: " +
                       GetGameObject().GetName());
    button->onClick.Remove(m_currentAddedAction);
  }
  engine::Ref<TutorialStepButtons> self = this;
  // The button's click walks a snapshot of its listeners, so the wrapper may remove itself.
  // It does so before the callback runs, which may already add the next listener.
  m_currentAddedAction = button->onClick.Add(*this, [self, callback = std::move(callback)] {
    TutorialStepButtons* marker = self.Get();
    if (marker == nullptr)
      return;
    if (ui::Button* hooked = marker->m_hookBtn.Get())
      hooked->onClick.Remove(marker->m_currentAddedAction);
    marker->m_currentAddedAction = 0;
    if (callback)
      callback();
  });
}

}  // namespace game
