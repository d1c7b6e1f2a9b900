/*
 * Handles the tap that leads to the achievement page. OpenEntrance puts up the loading panel,
 * subscribes to OnReceiveAchievements and requests the list; the handler then takes the panel down
 * and opens the page with the model's list, or shows an alert. m_opening spans the time between
 * the two, and the hint's state is kept by PlayerDataController under PREFS_KEY.
 */
#include "src/tutorial/AchievementEntrance.h"

#include <memory>

#include "platform/ui/ComponentRegistry.h"
#include "src/framework/BoolArgs.h"
#include "src/framework/EventModule.h"
#include "src/framework/GameCore.h"
#include "src/framework/UIController.h"
#include "src/framework/ui/AlertPopup.h"
#include "src/framework/ui/UIModule.h"
#include "src/network/GameDataModule.h"
#include "src/network/PlayerDataController.h"
#include "src/startup/FirebaseManager.h"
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

// A second tap while the first tap's read is outstanding would open the page twice.
void AchievementEntrance::OpenEntrance() {
  EventModule* bus = GameCore::Event();
  GameDataModule* model = GameCore::GameData();
  if (m_opening || bus == nullptr || model == nullptr)
    return;
  m_opening = true;
  if (UIController* controller = UIController::Instance())
    controller->SetupLoadingPanel("^text_loading", false, false);
  // Subscribed before the request, so that an answer raised during the call itself would still be
  // heard.
  bus->Subscribe(EventType::OnReceiveAchievements,
                 EventModule::EventHandle::Bind<&AchievementEntrance::OnReceiveAchievements>(this),
                 true);
  model->RequestAchievement(false);
  // Stored at the tap and not at the answer, so the hint stays off even if the list does not
  // arrive.
  PlayerDataController::SaveData(1, PREFS_KEY);
  SetHintActive(false);
}

void AchievementEntrance::OnReceiveAchievements(const EventArgs& args) {
  // Cleared before the outcome is looked at, so the player can tap again after a failed read.
  m_opening = false;
  if (UIController* controller = UIController::Instance())
    controller->CloseLoadingPanelNow();
  const auto* result = dynamic_cast<const BoolArgs*>(&args);
  const GameDataModule* model = GameCore::GameData();
  UIModule* pages = GameCore::UI();
  if (result == nullptr || !result->Value() || model == nullptr || pages == nullptr ||
      !model->AchievementUIData()) {
    AlertPopup::Open("^text_warning!", "^text_check_internet", "^text_yeah!", nullptr);
    return;
  }
  pages->OpenUI(UIPageType::AchievementUI, model->AchievementUIData(), true, UIPauseMode::Hide);
  FirebaseManager::LogEvent("click_button", "button_name", "Backpack_Entrance");
}

}  // namespace game
