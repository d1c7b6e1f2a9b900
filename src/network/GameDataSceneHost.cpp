/*
 * Carries out the model's scene requests by looking up the manager or controller on each call. The
 * host keeps no scene pointers, so the model can call it whether or not those objects exist.
 */
#include "src/network/GameDataSceneHost.h"

#include <utility>

#include "src/framework/UIController.h"
#include "src/framework/ui/AlertPopup.h"
#include "src/network/CoinManager.h"
#include "src/network/EnergyManager.h"
#include "src/network/ShieldManager.h"

namespace game {

namespace {
constexpr char kLoadingText[] = "^text_loading";
}

// With no manager present the amount is dropped, not kept for later; the energy and shield setters
// work the same way.
void GameDataSceneHost::SetCoins(int64_t amount) {
  if (CoinManager* coins = CoinManager::Instance())
    coins->Set(amount);
}

void GameDataSceneHost::SetEnergy(int32_t amount) {
  if (EnergyManager* energy = EnergyManager::Instance())
    energy->Set(amount);
}

void GameDataSceneHost::SetShields(int32_t amount) {
  if (ShieldManager* shields = ShieldManager::Instance())
    shields->Set(amount);
}

void GameDataSceneHost::ShowLoading() {
  if (UIController* controller = UIController::Instance())
    controller->SetupLoadingPanel(kLoadingText, false, false);
}

void GameDataSceneHost::CloseLoadingNow() {
  if (UIController* controller = UIController::Instance())
    controller->CloseLoadingPanelNow();
}

void GameDataSceneHost::CloseLoadingAsync() {
  if (UIController* controller = UIController::Instance())
    controller->CloseLoadingPanelAsync();
}

// Without a controller `onReached` runs before this call returns, so the caller must have its
// state ready before calling.
void GameDataSceneHost::PlayItemRewardAnimation(int32_t itemId, std::function<void()> onReached) {
  UIController* controller = UIController::Instance();
  if (!controller) {
    // No screen to fly to: what the landing would apply is applied now.
    if (onReached)
      onReached();
    return;
  }
  controller->PlayItemRewardAnimation(itemId, {}, std::move(onReached), true);
}

// There is no presence check here as in the other calls: the popup is opened through a static
// function, which also takes over the button callback.
void GameDataSceneHost::OpenRewardMessage(std::string title, std::vector<ItemSchema> items,
                                          std::function<void()> onButton) {
  AlertPopup::OpenWithInfoAndItems(items, {}, title, "", AlertPopup::kDefaultButtonKey,
                                   std::move(onButton));
}

}  // namespace game
