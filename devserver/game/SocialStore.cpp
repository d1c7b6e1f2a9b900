/*
 * Keeps friendships and open invitations in two tables. A friendship is a pair of mirrored rows,
 * so one lookup by the first column answers for either player, while an invitation is a single row
 * with a direction. Making two players friends also closes the invitations between them.
 */
#include "devserver/game/SocialStore.h"

namespace devserver::game {

bool SocialStore::AreFriends(const std::string& a, const std::string& b) {
  auto stmt = m_db.Prepare("SELECT 1 FROM friends WHERE a = ? AND b = ?");
  stmt.Bind(1, a).Bind(2, b);
  return stmt.Step();
}

void SocialStore::AddFriends(const std::string& a, const std::string& b) {
  // Writes both directions in one statement; rows that exist already are ignored, so repeating the
  // call is harmless.
  auto stmt = m_db.Prepare("INSERT OR IGNORE INTO friends (a, b) VALUES (?, ?), (?, ?)");
  stmt.Bind(1, a).Bind(2, b).Bind(3, b).Bind(4, a).Run();
  // Either player may have invited the other, so both directions are cleared.
  RemoveInvitation(a, b);
  RemoveInvitation(b, a);
}

std::vector<std::string> SocialStore::Column(const char* sql, const std::string& uid) {
  auto stmt = m_db.Prepare(sql);
  stmt.Bind(1, uid);
  std::vector<std::string> out;
  while (stmt.Step())
    out.push_back(stmt.Text(0));
  return out;
}

std::vector<std::string> SocialStore::Friends(const std::string& uid) {
  return Column("SELECT b FROM friends WHERE a = ? ORDER BY b", uid);
}

bool SocialStore::HasInvitation(const std::string& from, const std::string& to) {
  auto stmt = m_db.Prepare("SELECT 1 FROM invitations WHERE from_uid = ? AND to_uid = ?");
  stmt.Bind(1, from).Bind(2, to);
  return stmt.Step();
}

// A repeated invitation is ignored and keeps its first creation time, and so its place in the
// lists.
void SocialStore::AddInvitation(const std::string& from, const std::string& to, int64_t nowMs) {
  auto stmt = m_db.Prepare(
      "INSERT OR IGNORE INTO invitations (from_uid, to_uid, created_at) VALUES (?, ?, ?)");
  stmt.Bind(1, from).Bind(2, to).Bind(3, nowMs).Run();
}

void SocialStore::RemoveInvitation(const std::string& from, const std::string& to) {
  auto stmt = m_db.Prepare("DELETE FROM invitations WHERE from_uid = ? AND to_uid = ?");
  stmt.Bind(1, from).Bind(2, to).Run();
}

std::vector<std::string> SocialStore::ReceivedFrom(const std::string& uid) {
  // Newest first; the uid settles equal times, so the order is stable between calls.
  return Column(
      "SELECT from_uid FROM invitations WHERE to_uid = ? ORDER BY created_at DESC, from_uid", uid);
}

std::vector<std::string> SocialStore::SentTo(const std::string& uid) {
  return Column(
      "SELECT to_uid FROM invitations WHERE from_uid = ? ORDER BY created_at DESC, to_uid", uid);
}

}  // namespace devserver::game
