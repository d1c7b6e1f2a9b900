/*
 * Recovers and spends energy on a Player, using a cap, step and interval read once from the
 * config.
 */
#include "devserver/game/EnergyRules.h"

#include <algorithm>

namespace devserver::game {

EnergyRules::EnergyRules(const GameConfig& config)
    : m_cap(config["energy"].value("cap", 50)),
      m_step(config["energy"].value("step", 5)),
      m_intervalMs(std::max<int64_t>(1, config["energy"].value("intervalMs", int64_t{3600000}))) {}

void EnergyRules::Recover(Player& player, int64_t nowMs) const {
  if (player.energy >= m_cap)
    return;
  if (nowMs < player.energyTimeMs) {
    player.energyTimeMs = nowMs;  // a clock moved back must not stall recovery for good
    return;
  }
  const int64_t intervals = (nowMs - player.energyTimeMs) / m_intervalMs;
  if (intervals <= 0)
    return;
  player.energy = std::min(m_cap, player.energy + intervals * m_step);
  // Below the cap the clock advances by whole intervals, so a remainder counts next time: 2.5
  // intervals add two steps and keep the half.
  player.energyTimeMs =
      player.energy >= m_cap ? nowMs : player.energyTimeMs + intervals * m_intervalMs;
}

void EnergyRules::Spend(Player& player, int64_t amount, int64_t nowMs) const {
  const bool wasFull = player.energy >= m_cap;
  player.energy -= amount;
  if (wasFull && player.energy < m_cap)
    player.energyTimeMs = nowMs;
}

}  // namespace devserver::game
