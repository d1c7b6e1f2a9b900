/*
 * Writes attack and raid reports to the database and reads them back, and keeps two small records
 * per player beside them: the targets last offered and a pinned first target. Add and Page carry a
 * Battle to and from the battles table, and ToSchema turns one into reply JSON. All state lives in
 * the tables behind the shared SqliteDb reference, not in the store object.
 */
#include "devserver/game/BattleStore.h"

#include <charconv>
#include <cstdio>
#include <ctime>

namespace devserver::game {

std::string Battle::FormatTime(int64_t unixMs) {
  // Rounds down for times before 1970 too, so millis stays within 0 to 999. For -1 the division
  // gives second -1 and millis 999, which prints as 23:59:59.999; plain division would give second
  // 0 and millis -1.
  const int64_t seconds = unixMs >= 0 ? unixMs / 1000 : (unixMs - 999) / 1000;
  const int64_t millis = unixMs - seconds * 1000;
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                static_cast<int>(millis));
  return text;
}

Json Battle::ToSchema() const {
  // Stays 0 when the text id is empty, does not start with a number or overflows int64, because
  // from_chars leaves the value untouched on failure.
  int64_t fb = 0;
  std::from_chars(attackerFacebookId.data(), attackerFacebookId.data() + attackerFacebookId.size(),
                  fb);
  Json out = Json::object();
  out["attackerId"] = attackerId;
  out["victimId"] = victimId;
  out["interactType"] = kind;
  out["timeStamp"] = FormatTime(timeMs);
  out["stolenCoinCount"] = {
      {"total", total}, {"first", first}, {"second", second}, {"third", third}};
  out["earnCoinCount"] = earn;
  out["attacker"] = {{"name", attackerName},
                     {"iconName", attackerIcon},
                     {"facebookId", fb},
                     {"starCount", attackerStars}};
  out["multiplySpin"] = multiply;
  return out;
}

void BattleStore::Add(const Battle& b) {
  auto stmt = m_db.Prepare(
      "INSERT INTO battles (attacker, victim, kind, time_ms, earn, first, second, third, total, "
      "multiply, "
      "attacker_name, attacker_icon, attacker_fb, attacker_stars) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
      "?, ?, ?, ?, ?, ?)");
  // Positions follow the column list of the INSERT, so a new column needs a placeholder and a bind
  // at the same place.
  stmt.Bind(1, b.attackerId).Bind(2, b.victimId).Bind(3, b.kind).Bind(4, b.timeMs).Bind(5, b.earn);
  stmt.Bind(6, b.first).Bind(7, b.second).Bind(8, b.third).Bind(9, b.total).Bind(10, b.multiply);
  stmt.Bind(11, b.attackerName)
      .Bind(12, b.attackerIcon)
      .Bind(13, b.attackerFacebookId)
      .Bind(14, b.attackerStars);
  stmt.Run();
}

// The time bound is exclusive: a report stamped exactly afterMs is left out. Order follows the row
// id rather than the time, so reports with equal timestamps still page in a fixed order.
std::vector<Battle> BattleStore::Page(const std::string& uid, int64_t offset, int64_t limit,
                                      int64_t afterMs) {
  auto stmt = m_db.Prepare(
      "SELECT attacker, victim, kind, time_ms, earn, first, second, third, total, multiply, "
      "attacker_name, "
      "attacker_icon, attacker_fb, attacker_stars FROM battles WHERE (victim = ? OR attacker = ?) "
      "AND time_ms > ? "
      "ORDER BY id DESC LIMIT ? OFFSET ?");
  stmt.Bind(1, uid).Bind(2, uid).Bind(3, afterMs).Bind(4, limit).Bind(5, offset);
  std::vector<Battle> out;
  while (stmt.Step()) {
    Battle b;
    // Result columns count from 0 while binds count from 1; these indexes must match the SELECT
    // list.
    b.attackerId = stmt.Text(0);
    b.victimId = stmt.Text(1);
    b.kind = stmt.Text(2);
    b.timeMs = stmt.Int(3);
    b.earn = stmt.Int(4);
    b.first = stmt.Int(5);
    b.second = stmt.Int(6);
    b.third = stmt.Int(7);
    b.total = stmt.Int(8);
    b.multiply = static_cast<int>(stmt.Int(9));
    b.attackerName = stmt.Text(10);
    b.attackerIcon = stmt.Text(11);
    b.attackerFacebookId = stmt.Text(12);
    b.attackerStars = static_cast<int>(stmt.Int(13));
    out.push_back(b);
  }
  return out;
}

// Grouping gives one entry per attacker, placed by that attacker's newest row. With rows A, B, A
// the result is A, B. Rows where the player is their own attacker are skipped.
std::vector<std::string> BattleStore::RecentAttackers(const std::string& uid, int limit) {
  auto stmt = m_db.Prepare(
      "SELECT attacker FROM battles WHERE victim = ? AND attacker <> ? GROUP BY attacker ORDER BY "
      "MAX(id) DESC LIMIT ?");
  stmt.Bind(1, uid).Bind(2, uid).Bind(3, limit);
  std::vector<std::string> out;
  while (stmt.Step())
    out.push_back(stmt.Text(0));
  return out;
}

void BattleStore::PinFirstTarget(const std::string& uid, const std::string& target) {
  // The meta table is keyed by plain text, so the prefix keeps these entries apart from others;
  // PinnedFirstTarget must build the same key.
  const std::string key = "first-target:" + uid;
  if (target.empty()) {
    m_db.Prepare("DELETE FROM meta WHERE key = ?").Bind(1, key).Run();
    return;
  }
  auto stmt = m_db.Prepare("INSERT OR REPLACE INTO meta (key, value) VALUES (?, ?)");
  stmt.Bind(1, key).Bind(2, target).Run();
}

std::string BattleStore::PinnedFirstTarget(const std::string& uid) {
  auto stmt = m_db.Prepare("SELECT value FROM meta WHERE key = ?");
  stmt.Bind(1, "first-target:" + uid);
  // An empty string means nothing is pinned, which matches the empty target that clears a pin.
  return stmt.Step() ? stmt.Text(0) : std::string();
}

void BattleStore::SetOffer(const std::string& uid, const std::vector<std::string>& targets) {
  auto stmt = m_db.Prepare("INSERT OR REPLACE INTO attack_offers (uid, targets) VALUES (?, ?)");
  // The list is kept as one JSON array in a text column; an empty list is stored as [] and reads
  // back as empty.
  stmt.Bind(1, uid).Bind(2, Json(targets).dump()).Run();
}

std::vector<std::string> BattleStore::Offer(const std::string& uid) {
  auto stmt = m_db.Prepare("SELECT targets FROM attack_offers WHERE uid = ?");
  stmt.Bind(1, uid);
  std::vector<std::string> out;
  if (!stmt.Step())
    return out;
  // Parsing without exceptions yields a discarded value for malformed text, which fails the array
  // test, so bad data reads as no offer.
  const Json targets = Json::parse(stmt.Text(0), nullptr, false);
  if (!targets.is_array())
    return out;
  for (const auto& target : targets) {
    if (target.is_string())
      out.push_back(target.get<std::string>());
  }
  return out;
}

void BattleStore::ClearOffer(const std::string& uid) {
  m_db.Prepare("DELETE FROM attack_offers WHERE uid = ?").Bind(1, uid).Run();
}

}  // namespace devserver::game
