/*
 * Gains, costs and direct sets all become an absolute balance, which Store writes to the profile
 * and then announces. No count is kept here: a gain or cost starts from the profile's current
 * value. Awake claims the shared instance and OnDestroy releases it.
 */
#include "src/network/ShieldManager.h"

#include <algorithm>
#include <limits>

#include "platform/engine/GameObject.h"
#include "src/network/PlayerDataController.h"

namespace game {

engine::FirstInstance<ShieldManager> ShieldManager::s_instance;

void ShieldManager::Awake() {
  if (!s_instance.Claim(*this))
    return;
}

void ShieldManager::OnDestroy() {
  s_instance.Release(*this);
}

void ShieldManager::Get(int32_t amount) {
  Store(int64_t{PlayerDataController::ShieldCount()} + amount);
}

void ShieldManager::Set(int32_t amount) {
  Store(amount);
}

void ShieldManager::Cost(int32_t amount) {
  Store(int64_t{PlayerDataController::ShieldCount()} - amount);
}

// Worked in 64 bits so no sum wraps before the profile applies its 0 to 3 bounds.
void ShieldManager::Store(int64_t balance) {
  // The cast below needs this: 3 plus 2147483647 is 2147483650, which is cut to 2147483647 instead
  // of wrapping negative.
  const int64_t clamped = std::clamp<int64_t>(balance, std::numeric_limits<int32_t>::min(),
                                              std::numeric_limits<int32_t>::max());
  PlayerDataController::SetShieldCount(static_cast<int32_t>(clamped));
  // The count is read back so that listeners get the bounded value: Get(5) with 2 held asks for 7
  // but announces 3.
  onAmountChanged.Raise(PlayerDataController::ShieldCount());
}

}  // namespace game
