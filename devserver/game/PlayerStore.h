#pragma once
#include <optional>
#include <string>
#include <vector>

#include "devserver/game/Player.h"
#include "devserver/game/SqliteDb.h"

namespace devserver::game {

// Players with their current city, and the per-player counters (item ids of 100 and above).
class PlayerStore {
 public:
  explicit PlayerStore(SqliteDb& db) : m_db(db) {}

  std::optional<Player> Find(const std::string& uid);
  void Save(const Player& player);  // insert or replace
  std::vector<Player> All();
  std::vector<Player> ByName(const std::string& needle, const std::string& exceptUid, int limit);

  int64_t Counter(const std::string& uid, int itemId);
  void AddCounter(const std::string& uid, int itemId, int64_t delta);
  std::vector<std::pair<int, int64_t>> Counters(const std::string& uid);

 private:
  Player FromRow(SqlStatement& row);
  SqliteDb& m_db;
};

}  // namespace devserver::game
