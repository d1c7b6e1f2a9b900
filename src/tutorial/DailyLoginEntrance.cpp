/*
 * Shows the entrance if the daily record is already in the model when OnInit runs and hides it
 * otherwise; a tap logs the click and then opens the daily log-in page.
 */
#include "src/tutorial/DailyLoginEntrance.h"

#include "platform/ui/ComponentRegistry.h"
#include "src/framework/GameCore.h"
#include "src/framework/ui/UIModule.h"
#include "src/network/GameDataModule.h"
#include "src/startup/FirebaseManager.h"

namespace game {

void DailyLoginEntrance::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<DailyLoginEntrance>("DailyLoginEntrance")
      .Reference("m_button", &DailyLoginEntrance::m_button)
      .Reference("_hint", &DailyLoginEntrance::_hint);
}

void DailyLoginEntrance::OnInit() {
  const GameDataModule* data = GameCore::GameData();
  if (data != nullptr && data->DailyInfo())
    ShowEntrance();
  else
    HideEntrance();
}

void DailyLoginEntrance::OpenEntrance() {
  FirebaseManager::LogEvent("click_button", "button_name", "DailyBonus_Entrance");
  // The page is given no data: DailyLoginUI reads the record from GameDataModule itself when it
  // opens.
  if (UIModule* pages = GameCore::UI())
    pages->OpenUI(UIPageType::DailyLoginUI, {}, true, UIPauseMode::Hide);
}

}  // namespace game
