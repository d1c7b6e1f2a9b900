#include "src/city/MapTabPage.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/WaitAwaiter.h"
#include "src/framework/UIController.h"
#include "src/startup/GameManager.h"
#include "src/tutorial/TutorialManager.h"

namespace game {

void MapTabPage::Init() {
  OpenGamePopupsWhenReady(engine::Ref<MapTabPage>(this)).Forget(*this);
}

void MapTabPage::Resume() {
  GetGameObject().SetActive(true);
}

void MapTabPage::Pause() {
  GetGameObject().SetActive(false);
}

engine::Task<void> MapTabPage::OpenGamePopupsWhenReady(engine::Ref<MapTabPage> self) {
  co_await engine::WaitUntil([] {
    const UIController* controller = UIController::Instance();
    return controller == nullptr || !controller->IsLoading();
  });
  if (!self)
    co_return;
  const TutorialManager* tutorial = TutorialManager::Instance();
  if (tutorial != nullptr && tutorial->HasTutorialCheck())
    co_return;  // the tutorial runs first and asks for the pop-ups itself
  if (GameManager* manager = GameManager::Instance())
    manager->CheckOpenGamePopups();
}

}  // namespace game
