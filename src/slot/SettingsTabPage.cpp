#include "src/slot/SettingsTabPage.h"

namespace game {

void SettingsTabPage::Init() {}

// The controller slides the pages into line; nothing of its own to show yet.
void SettingsTabPage::Resume() {}

void SettingsTabPage::Pause() {}

}  // namespace game
