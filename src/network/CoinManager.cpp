#include "src/network/CoinManager.h"

#include <limits>

#include "platform/engine/GameObject.h"
#include "src/network/PlayerDataController.h"

namespace game {

namespace {

// Signed overflow is undefined: a sum past the type's range stays at its limit.
int64_t SaturatingAdd(int64_t a, int64_t b) {
  int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum))
    return sum;
  return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

int64_t SaturatingSubtract(int64_t a, int64_t b) {
  int64_t difference = 0;
  if (!__builtin_sub_overflow(a, b, &difference))
    return difference;
  return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

}  // namespace

engine::Ref<CoinManager> CoinManager::s_instance;

void CoinManager::Awake() {
  if (s_instance && s_instance.Get() != this) {
    engine::Destroy(&GetGameObject());
    return;
  }
  s_instance = this;
}

void CoinManager::OnDestroy() {
  if (s_instance.SameAs(this))
    s_instance.Reset();
}

void CoinManager::Get(int64_t amount) {
  Store(SaturatingAdd(PlayerDataController::CoinCount(), amount));
}

void CoinManager::Set(int64_t amount) {
  Store(amount);
}

void CoinManager::Cost(int64_t amount) {
  Store(SaturatingSubtract(PlayerDataController::CoinCount(), amount));
}

void CoinManager::Store(int64_t balance) {
  _lastCount = PlayerDataController::CoinCount();
  PlayerDataController::SetCoinCount(balance);
  onAmountChanged.Raise(_lastCount, PlayerDataController::CoinCount());
}

}  // namespace game
