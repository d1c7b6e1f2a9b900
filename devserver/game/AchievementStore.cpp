/*
 * Keeps one row for each player and achievement whose reward is taken; the presence of the row is
 * the whole answer, with no value to read.
 */
#include "devserver/game/AchievementStore.h"

namespace devserver::game {

bool AchievementStore::Taken(const std::string& uid, int64_t id) {
  auto stmt = m_db.Prepare("SELECT 1 FROM achievements_taken WHERE uid = ? AND achievement_id = ?");
  stmt.Bind(1, uid).Bind(2, id);
  return stmt.Step();
}

void AchievementStore::MarkTaken(const std::string& uid, int64_t id) {
  auto stmt =
      m_db.Prepare("INSERT OR IGNORE INTO achievements_taken (uid, achievement_id) VALUES (?, ?)");
  stmt.Bind(1, uid).Bind(2, id).Run();
}

}  // namespace devserver::game
