#pragma once
#include <optional>
#include <string>
#include <vector>

#include "devserver/game/SqliteDb.h"

namespace devserver::game {

// Spin results that tests line up for a player: the next spins give them in order before the
// weighted draw takes over again.
class ForcedSpinStore {
 public:
  explicit ForcedSpinStore(SqliteDb& db) : m_db(db) {}
  void Append(const std::string& uid, const std::vector<int>& results);
  void Clear(const std::string& uid);
  // The oldest lined-up result of the player, removed; nullopt when none is left.
  std::optional<int> Take(const std::string& uid);
  int64_t Count(const std::string& uid);

 private:
  SqliteDb& m_db;
};

}  // namespace devserver::game
