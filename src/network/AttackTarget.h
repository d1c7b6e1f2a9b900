#pragma once

#include <optional>

#include "src/network/NetworkModule.h"
#include "src/network/schemas/GetAttackListSchema.h"
#include "src/network/schemas/PlayerSchema.h"

namespace game {

class GameDataContext;

// The player the next attack hits. When the server's first candidate has no city to hit, a
// made-up opponent takes its place, so an attack always has a target.
class AttackTarget {
 public:
  explicit AttackTarget(GameDataContext& context) : m_context(context) {}

  // One at a time: a second call replaces the kept callback.
  void SendAttack(NetworkModule::AttackListResultSchema callback);
  // None after a failed read.
  const std::optional<PlayerSchema>& CurrentTarget() const { return m_currentTarget; }

  static bool CheckRandomPlayerCityAvailbility(const PlayerSchema& player);
  // Draws through the engine's one Random: name, portrait, city level, then one draw for
  // each of lands 1 to 4.
  static PlayerSchema CreateNPCPlayerData();

 private:
  void OnRequestedAttackPlayerList(std::optional<GetAttackListSchema> list,
                                   NetworkErrorMessage message);

  GameDataContext& m_context;
  NetworkModule::AttackListResultSchema m_attackCallback;
  std::optional<PlayerSchema> m_currentTarget;
};

}  // namespace game
