#include "src/tutorial/AchievementEntrance.h"

#include "platform/ui/ComponentRegistry.h"
#include "src/network/PlayerDataController.h"
#include "src/tutorial/TutorialManager.h"

namespace game {

void AchievementEntrance::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<AchievementEntrance>("AchievementEntrance")
      .Reference("m_button", &AchievementEntrance::m_button)
      .Reference("_hint", &AchievementEntrance::_hint);
}

void AchievementEntrance::InitBtn() {
  SetHintActive(PlayerDataController::GetData(PREFS_KEY) == 0);
}

void AchievementEntrance::Show() {
  if (TutorialManager::IsInTutorial())
    HideEntrance();
  else
    ShowEntrance();
}

void AchievementEntrance::Hide() {
  HideEntrance();
}

}  // namespace game
