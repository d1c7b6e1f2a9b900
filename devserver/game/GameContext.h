#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "devserver/game/CityRules.h"
#include "devserver/game/EnergyRules.h"
#include "devserver/game/GameConfig.h"
#include "devserver/game/GameTables.h"
#include "devserver/game/Json.h"
#include "devserver/game/PlayerStore.h"
#include "devserver/game/Rng.h"
#include "devserver/game/SqliteDb.h"

namespace devserver::game {

struct ItemGrant {
  Json exchangedItems = Json::array();
  Json changeItems = Json::array();
};

// What every handler works with during one request (inside its transaction).
class GameContext {
 public:
  GameContext(SqliteDb& db, const GameTables& tables, const GameConfig& config, Rng& rng,
              std::vector<Json>& pushes, std::string uid, int64_t nowMs);

  SqliteDb& Db() { return m_db; }
  const GameTables& Tables() const { return m_tables; }
  const GameConfig& Config() const { return m_config; }
  Rng& Random() { return m_rng; }
  PlayerStore& Players() { return m_players; }
  const CityRules& City() const { return m_city; }
  const EnergyRules& Energy() const { return m_energy; }
  const std::string& Uid() const { return m_uid; }
  // The account's social-network id and display name, as the identity service knows them.
  void SetIdentity(std::string facebookId, std::string displayName) {
    m_facebookId = std::move(facebookId);
    m_displayName = std::move(displayName);
  }
  const std::string& FacebookId() const { return m_facebookId; }
  const std::string& DisplayName() const { return m_displayName; }
  int64_t NowMs() const { return m_nowMs; }

  // The signed-in player with energy recovered to now; 404 when the account has no player.
  Player Self();
  // Another player by uid; 404 when unknown.
  Player Other(const std::string& uid);
  Json Schema(const Player& player) const { return player.ToSchema(m_city.Stars(player)); }
  // Applies [{id, amount}] rewards to the player (the caller saves it).
  ItemGrant Grant(Player& player, const Json& rewards);
  Json ItemsOf(const Json& rewards) const;
  void Push(const std::string& uid, const std::string& title, const std::string& body);

 private:
  SqliteDb& m_db;
  const GameTables& m_tables;
  const GameConfig& m_config;
  Rng& m_rng;
  std::vector<Json>& m_pushes;
  PlayerStore m_players;
  CityRules m_city;
  EnergyRules m_energy;
  std::string m_uid;
  int64_t m_nowMs;
  std::string m_facebookId;
  std::string m_displayName;
};

}  // namespace devserver::game
