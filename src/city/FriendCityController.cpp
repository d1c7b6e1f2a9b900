#include "src/city/FriendCityController.h"

#include "platform/ui/ComponentRegistry.h"
#include "src/city/FriendCityManager.h"
#include "src/framework/GameUtility.h"
#include "src/framework/UIController.h"

namespace game {

void FriendCityController::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<FriendCityController>("FriendCityController")
      .Reference("_friendCityPage", &FriendCityController::_friendCityPage);
}

void FriendCityController::InteractFriendCityPage(Enums::InteractFriendCityType type) {
  using Type = Enums::InteractFriendCityType;
  FriendCityManager* manager = FriendCityManager::Instance();
  if (manager == nullptr)
    return;
  manager->ResetFriendCityPage();
  if (FriendCityController* shown = manager->NowCityController.Get(); shown && shown != this)
    shown->GetGameObject().SetActive(false);
  manager->NowCityController = this;
  const bool tutorial =
      type == Type::TutorialAttack || type == Type::TutorialAttack2 || type == Type::TutorialRaid;
  _initCityType = type == Type::TutorialRaid ? Type::Raid : type;
  if (!tutorial) {
    _landDatas = manager->NowFriendLandData;
    if (ui::TextLabel* name = manager->FriendName.Get())
      name->SetText(manager->NowFriendData.UserName);
  } else {
    _landDatas.clear();
  }
  if (UIController* controller = UIController::Instance())
    controller->SwitchMainUINav(false);
  GetGameObject().SetActive(true);
  GameUtility::SetObjectActive(_friendCityPage.Get(), true);
  GameUtility::SetObjectActive(manager->UserDataGroup.Get(), true);
}

}  // namespace game
