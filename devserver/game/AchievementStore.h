#pragma once
#include <cstdint>
#include <string>

#include "devserver/game/SqliteDb.h"

namespace devserver::game {

// Which achievement rewards each player has taken.
class AchievementStore {
 public:
  explicit AchievementStore(SqliteDb& db) : m_db(db) {}
  bool Taken(const std::string& uid, int64_t id);
  void MarkTaken(const std::string& uid, int64_t id);

 private:
  SqliteDb& m_db;
};

}  // namespace devserver::game
