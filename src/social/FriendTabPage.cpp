#include "src/social/FriendTabPage.h"

#include "platform/engine/GameObject.h"

namespace game {

void FriendTabPage::Init() {}

void FriendTabPage::Resume() {
  GetGameObject().SetActive(true);
}

void FriendTabPage::Pause() {
  GetGameObject().SetActive(false);
}

}  // namespace game
