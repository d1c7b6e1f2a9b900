#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "devserver/game/Json.h"
#include "devserver/game/SqliteDb.h"

namespace devserver::game {

struct Battle {
  std::string attackerId;
  std::string victimId;
  std::string kind;  // "Attack", "Raid" or "Defended"
  int64_t timeMs = 0;
  int64_t earn = 0;
  int64_t first = 0, second = 0, third = 0, total = 0;
  int multiply = 1;
  std::string attackerName, attackerIcon, attackerFacebookId;
  int attackerStars = 0;

  Json ToSchema() const;
  static std::string FormatTime(int64_t unixMs);
};

// Battle reports of attacks and raids.
class BattleStore {
 public:
  explicit BattleStore(SqliteDb& db) : m_db(db) {}
  void Add(const Battle& battle);
  // Reports naming the player as attacker or victim, newest first.
  std::vector<Battle> Page(const std::string& uid, int64_t offset, int64_t limit, int64_t afterMs);
  // Players who attacked or raided this one, most recent first.
  std::vector<std::string> RecentAttackers(const std::string& uid, int limit);

  // The players an attack list offered this one as targets; replaced by the next list and
  // dropped by the next spin.
  void SetOffer(const std::string& uid, const std::vector<std::string>& targets);
  std::vector<std::string> Offer(const std::string& uid);
  void ClearOffer(const std::string& uid);
  // A test control: the player whom `uid`'s attack lists offer first while that player can be
  // attacked ("" clears it).
  void PinFirstTarget(const std::string& uid, const std::string& target);
  std::string PinnedFirstTarget(const std::string& uid);

 private:
  SqliteDb& m_db;
};

}  // namespace devserver::game
