#include "src/social/FriendTabPage.h"

namespace game {

void FriendTabPage::Init() {}

// The controller slides the pages into line; nothing of its own to show yet.
void FriendTabPage::Resume() {}

void FriendTabPage::Pause() {}

}  // namespace game
