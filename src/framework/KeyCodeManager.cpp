/*
 * Checks the back key on each Update and hands a press to UIModule, provided the switch, the
 * tutorial state and the page stack allow it.
 */
#include "src/framework/KeyCodeManager.h"

#include "platform/ui/UiSystem.h"
#include "src/framework/GameCore.h"
#include "src/framework/ui/UIModule.h"
#include "src/tutorial/TutorialManager.h"

namespace game {

void KeyCodeManager::Update() {
  if (!m_enableBackButton)
    return;
  ui::UiSystem* uiSystem = ui::UiSystem::TryCurrent();
  if (uiSystem != nullptr && uiSystem->Input().BackKeyDown())
    HandleBackButtonEvent();
}

void KeyCodeManager::HandleBackButtonEvent() {
  UIModule* module = GameCore::UI();
  if (module != nullptr && ConditionCheck() && module->OpenUICount() > 0)
    module->PressBackOnTopUI();
}

bool KeyCodeManager::ConditionCheck() const {
  if (const TutorialManager* tutorial = TutorialManager::Instance();
      tutorial != nullptr && tutorial->InTutorial)
    return false;
  const UIModule* module = GameCore::UI();
  // A missing module passes this test; HandleBackButtonEvent has already ruled that case out
  // before calling.
  return module == nullptr || module->CurrentTopUI() != UIPageType::LoadingUI;
}

}  // namespace game
