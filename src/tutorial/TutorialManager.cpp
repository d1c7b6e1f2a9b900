#include "src/tutorial/TutorialManager.h"

#include "src/network/PlayerDataController.h"
#include "src/tutorial/TutorialType.h"

namespace game {

engine::Ref<TutorialManager> TutorialManager::s_instance;

bool TutorialManager::IsInTutorial() {
  const TutorialManager* manager = Instance();
  return manager && manager->InTutorial;
}

bool TutorialManager::HasTutorialCheck() const {
  return PlayerDataController::TutorialProgress() < static_cast<int32_t>(TutorialType::Completed);
}

// Set with no check for an earlier manager: the latest one is the play scene's.
void TutorialManager::Awake() {
  s_instance = this;
}

void TutorialManager::OnDestroy() {
  if (s_instance.SameAs(this))
    s_instance.Reset();
}

}  // namespace game
