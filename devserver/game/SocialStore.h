/*
 * Declares the access to friendships and invitations. An instance holds only a reference to the
 * database, so it is cheap to create per request but must not outlive that database.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "devserver/game/SqliteDb.h"

namespace devserver::game {

// Friendships (stored both ways) and open friend invitations.
class SocialStore {
 public:
  explicit SocialStore(SqliteDb& db) : m_db(db) {}

  bool AreFriends(const std::string& a, const std::string& b);
  // Symmetric, so the order of the two uids does not matter; for invitations it does.
  void AddFriends(const std::string& a, const std::string& b);
  std::vector<std::string> Friends(const std::string& uid);
  bool HasInvitation(const std::string& from, const std::string& to);
  void AddInvitation(const std::string& from, const std::string& to, int64_t nowMs);
  void RemoveInvitation(const std::string& from, const std::string& to);
  std::vector<std::string> ReceivedFrom(const std::string& uid);
  std::vector<std::string> SentTo(const std::string& uid);

 private:
  // Expects SQL with one placeholder, filled with the uid, and returns the first column of each
  // row.
  std::vector<std::string> Column(const char* sql, const std::string& uid);
  SqliteDb& m_db;
};

}  // namespace devserver::game
