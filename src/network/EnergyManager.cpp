/*
 * Applies gains, costs and set amounts to the energy balance in the profile. Each change notes the
 * old amount, stores the new one through a clamp and reads it back, so listeners get what the
 * profile kept. A cost that ends at 0 outside the tutorial also logs an analytics event, before
 * the notice goes out.
 */
#include "src/network/EnergyManager.h"

#include <algorithm>
#include <limits>

#include "platform/engine/GameObject.h"
#include "src/network/PlayerDataController.h"
#include "src/startup/FirebaseManager.h"
#include "src/tutorial/TutorialManager.h"

namespace game {

engine::FirstInstance<EnergyManager> EnergyManager::s_instance;

void EnergyManager::Awake() {
  if (!s_instance.Claim(*this))
    return;
}

void EnergyManager::OnDestroy() {
  s_instance.Release(*this);
}

void EnergyManager::Get(int32_t amount) {
  _lastCount = PlayerDataController::EnergyCount();
  Store(int64_t{_lastCount} + amount);
  onAmountChanged.Raise(_lastCount, PlayerDataController::EnergyCount());
}

void EnergyManager::Set(int32_t amount) {
  _lastCount = PlayerDataController::EnergyCount();
  Store(amount);
  onAmountChanged.Raise(_lastCount, PlayerDataController::EnergyCount());
}

// Reported on every cost that leaves no energy, also when there was none before.
void EnergyManager::Cost(int32_t amount) {
  _lastCount = PlayerDataController::EnergyCount();
  Store(int64_t{_lastCount} - amount);
  // Tested on the stored amount: a cost of 8 from 5 energy stores -3, which the profile keeps as
  // 0, so it counts as well.
  if (PlayerDataController::EnergyCount() == 0 && !TutorialManager::IsInTutorial())
    LogEnergyReachedZero();
  onAmountChanged.Raise(_lastCount, PlayerDataController::EnergyCount());
}

// Worked in 64 bits so no sum wraps; the profile then keeps it at 0 or above.
void EnergyManager::Store(int64_t balance) {
  const int64_t clamped = std::clamp<int64_t>(balance, std::numeric_limits<int32_t>::min(),
                                              std::numeric_limits<int32_t>::max());
  PlayerDataController::SetEnergyCount(static_cast<int32_t>(clamped));
}

void EnergyManager::LogEnergyReachedZero() {
  // Both lists outlive the call, so without clearing, earlier pairs would be sent again. A key and
  // its value share the same position.
  keyParms.clear();
  valueParms.clear();
  keyParms.push_back("CityLevel");
  valueParms.push_back(std::to_string(PlayerDataController::NowLevel()));
  keyParms.push_back("RemainCoin");
  valueParms.push_back(std::to_string(PlayerDataController::CoinCount()));
  keyParms.push_back("RemainEnergy");
  valueParms.push_back(std::to_string(PlayerDataController::EnergyCount()));
  FirebaseManager::LogEvent("energy_reached_zero", keyParms, valueParms);
}

}  // namespace game
