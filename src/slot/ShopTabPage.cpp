#include "src/slot/ShopTabPage.h"

#include "platform/engine/GameObject.h"

namespace game {

void ShopTabPage::Init() {}

void ShopTabPage::Resume() {
  GetGameObject().SetActive(true);
}

void ShopTabPage::Pause() {
  GetGameObject().SetActive(false);
}

}  // namespace game
