#pragma once
#include <cstdint>
#include <string>

#include "devserver/game/Json.h"
#include "devserver/game/SqliteDb.h"

namespace devserver::game {

struct DailyState {
  std::string uid;
  int64_t cycleCount = 0;      // days signed in the current cycle
  int64_t lastSignDay = -1;    // UTC day number of the last sign
  int64_t targetCount = 0;     // signs counted toward the milestones
  Json taken = Json::array();  // milestone indexes claimed
};

// The daily log-in state of each player.
class DailyStore {
 public:
  explicit DailyStore(SqliteDb& db) : m_db(db) {}
  DailyState Get(const std::string& uid);
  void Save(const DailyState& state);

 private:
  SqliteDb& m_db;
};

}  // namespace devserver::game
