#include "src/slot/SettingsTabPage.h"

#include "platform/engine/GameObject.h"

namespace game {

void SettingsTabPage::Init() {}

void SettingsTabPage::Resume() {
  GetGameObject().SetActive(true);
}

void SettingsTabPage::Pause() {
  GetGameObject().SetActive(false);
}

}  // namespace game
