#include "src/slot/ShopTabPage.h"

namespace game {

void ShopTabPage::Init() {}

// The controller slides the pages into line; nothing of its own to show yet.
void ShopTabPage::Resume() {}

void ShopTabPage::Pause() {}

}  // namespace game
