#include "src/slot/SlotTabPage.h"

namespace game {

void SlotTabPage::Init() {}

void SlotTabPage::Resume() {}

void SlotTabPage::Pause() {}

}  // namespace game
