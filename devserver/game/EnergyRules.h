#pragma once
#include <cstdint>

#include "devserver/game/GameConfig.h"
#include "devserver/game/Player.h"

namespace devserver::game {

// Energy recovery: `step` energy per `intervalMs` while below `cap`, counted from `energyTime`.
class EnergyRules {
 public:
  explicit EnergyRules(const GameConfig& config);
  void Recover(Player& player, int64_t nowMs) const;
  // Spends energy; the recovery clock starts when the balance drops below the cap.
  void Spend(Player& player, int64_t amount, int64_t nowMs) const;

 private:
  int64_t m_cap;
  int64_t m_step;
  int64_t m_intervalMs;
};

}  // namespace devserver::game
