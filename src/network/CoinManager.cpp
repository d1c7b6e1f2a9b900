/*
 * Applies gains, costs and set amounts to the coin balance in the profile, with Store as the
 * single path that notes the old balance, writes the new one and raises the notice.
 */
#include "src/network/CoinManager.h"

#include "platform/engine/GameObject.h"
#include "src/framework/SaturatingMath.h"
#include "src/network/PlayerDataController.h"

namespace game {

engine::FirstInstance<CoinManager> CoinManager::s_instance;

void CoinManager::Awake() {
  if (!s_instance.Claim(*this))
    return;
}

void CoinManager::OnDestroy() {
  s_instance.Release(*this);
}

void CoinManager::Get(int64_t amount) {
  Store(SaturatingMath::Add(PlayerDataController::CoinCount(), amount));
}

void CoinManager::Set(int64_t amount) {
  Store(amount);
}

void CoinManager::Cost(int64_t amount) {
  Store(SaturatingMath::Subtract(PlayerDataController::CoinCount(), amount));
}

void CoinManager::Store(int64_t balance) {
  _lastCount = PlayerDataController::CoinCount();
  PlayerDataController::SetCoinCount(balance);
  // The balance is read back, so listeners get what the profile kept.
  onAmountChanged.Raise(_lastCount, PlayerDataController::CoinCount());
}

}  // namespace game
