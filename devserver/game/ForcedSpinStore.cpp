/*
 * Keeps a first-in, first-out queue of spin results per player in one table, where the row id sets
 * the order. Append adds at the end and Take removes from the front.
 */
#include "devserver/game/ForcedSpinStore.h"

namespace devserver::game {

void ForcedSpinStore::Append(const std::string& uid, const std::vector<int>& results) {
  for (const int result : results) {
    m_db.Prepare("INSERT INTO forced_spins (uid, result) VALUES (?, ?)")
        .Bind(1, uid)
        .Bind(2, result)
        .Run();
  }
}

void ForcedSpinStore::Clear(const std::string& uid) {
  m_db.Prepare("DELETE FROM forced_spins WHERE uid = ?").Bind(1, uid).Run();
}

// Reads the lowest id, then deletes just that row, so equal results queued twice are still given
// out twice.
std::optional<int> ForcedSpinStore::Take(const std::string& uid) {
  int64_t id = 0;
  int result = 0;
  {
    // The inner scope ends the SELECT statement before the DELETE runs on the same table.
    auto stmt =
        m_db.Prepare("SELECT id, result FROM forced_spins WHERE uid = ? ORDER BY id LIMIT 1");
    stmt.Bind(1, uid);
    if (!stmt.Step())
      return std::nullopt;
    id = stmt.Int(0);
    result = static_cast<int>(stmt.Int(1));
  }
  m_db.Prepare("DELETE FROM forced_spins WHERE id = ?").Bind(1, id).Run();
  return result;
}

int64_t ForcedSpinStore::Count(const std::string& uid) {
  auto stmt = m_db.Prepare("SELECT COUNT(*) FROM forced_spins WHERE uid = ?");
  stmt.Bind(1, uid);
  return stmt.Step() ? stmt.Int(0) : 0;
}

}  // namespace devserver::game
