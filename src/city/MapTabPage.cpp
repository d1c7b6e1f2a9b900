#include "src/city/MapTabPage.h"

#include "platform/engine/WaitAwaiter.h"
#include "src/framework/UIController.h"
#include "src/slot/shop/PackageGroup.h"
#include "src/startup/GameManager.h"
#include "src/tutorial/TutorialManager.h"

namespace game {

void MapTabPage::Init() {
  // The map, the first page shown, sets up the bars around the pages.
  if (UIController* controller = UIController::Instance()) {
    if (TabButtonGroup* bar = controller->TabBtnGroup())
      bar->Init();
    if (TopUIPanel* top = controller->TopUIPanel()) {
      top->Init();
      top->Resume();
    }
  }
  OpenGamePopupsWhenReady(engine::Ref<MapTabPage>(this)).Forget(*this);
}

void MapTabPage::Resume() {
  if (PackageGroup* offer = _packageGroup.Get()) {
    offer->RefreshData();
    offer->SetPackageGroupActive(true);
  }
}

void MapTabPage::Pause() {}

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
