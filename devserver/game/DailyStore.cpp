/*
 * Loads and stores one daily log-in row per player, with the claimed milestones kept as JSON text.
 */
#include "devserver/game/DailyStore.h"

namespace devserver::game {

DailyState DailyStore::Get(const std::string& uid) {
  auto stmt = m_db.Prepare(
      "SELECT cycle_count, last_sign_day, target_count, taken FROM daily WHERE uid = ?");
  stmt.Bind(1, uid);
  // A player without a row gets the defaults; their last day of -1 matches no current day, so
  // signing is open.
  DailyState s;
  s.uid = uid;
  if (stmt.Step()) {
    s.cycleCount = stmt.Int(0);
    s.lastSignDay = stmt.Int(1);
    s.targetCount = stmt.Int(2);
    // Unreadable text becomes an empty list, since callers search and append to an array.
    s.taken = Json::parse(stmt.Text(3), nullptr, false);
    if (!s.taken.is_array())
      s.taken = Json::array();
  }
  return s;
}

void DailyStore::Save(const DailyState& s) {
  auto stmt = m_db.Prepare(
      "INSERT OR REPLACE INTO daily (uid, cycle_count, last_sign_day, target_count, taken) VALUES "
      "(?, ?, ?, ?, ?)");
  stmt.Bind(1, s.uid)
      .Bind(2, s.cycleCount)
      .Bind(3, s.lastSignDay)
      .Bind(4, s.targetCount)
      .Bind(5, s.taken.dump())
      .Run();
}

}  // namespace devserver::game
