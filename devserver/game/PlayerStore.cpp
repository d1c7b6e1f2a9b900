/*
 * Reads and writes players and their item counters in SQLite through the borrowed m_db. Both
 * player queries and Save build their SQL from one column list, and FromRow turns each result row
 * back into a Player. The lands travel as JSON text in a single column. Counters live in a table
 * of their own, so saving a player leaves them untouched.
 */
#include "devserver/game/PlayerStore.h"

#include <algorithm>
#include <cctype>

namespace devserver::game {

namespace {

// The order is a contract: FromRow reads by position and Save binds by position. A new column
// needs its place here, a read in FromRow, and a placeholder and a bind in Save.
constexpr const char* kColumns =
    "uid, name, icon, facebook_id, coins, energy, energy_time, shields, city_level, lands, is_npc, "
    "pending_action, pending_multiply, created_at";

// ASCII letters only: the bytes of a UTF-8 name's other characters stay as they are whatever
// the locale, so a Japanese needle matches only whole characters.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return text;
}

}  // namespace

// Columns are read from 0 while Save binds from 1, so lands is Text(9) here and Bind(10) there.
// The row must be on a result, after a Step that returned true.
Player PlayerStore::FromRow(SqlStatement& row) {
  Player p;
  p.uid = row.Text(0);
  p.name = row.Text(1);
  p.icon = row.Text(2);
  p.facebookId = row.Text(3);
  p.coins = row.Int(4);
  p.energy = row.Int(5);
  p.energyTimeMs = row.Int(6);
  p.shields = row.Int(7);
  p.cityLevel = static_cast<int>(row.Int(8));
  // Parsing with exceptions off yields a discarded value for broken text, which LandsFromJson
  // turns into no lands, so one bad row does not make All fail.
  p.lands = Player::LandsFromJson(Json::parse(row.Text(9), nullptr, false));
  p.isNpc = row.Int(10) != 0;
  p.pendingAction = row.Text(11);
  p.pendingMultiply = static_cast<int>(row.Int(12));
  p.createdAtMs = row.Int(13);
  return p;
}

std::optional<Player> PlayerStore::Find(const std::string& uid) {
  auto stmt = m_db.Prepare(std::string("SELECT ") + kColumns + " FROM players WHERE uid = ?");
  stmt.Bind(1, uid);
  if (!stmt.Step())
    return std::nullopt;
  return FromRow(stmt);
}

// Writes the whole row, so fields left at their defaults overwrite stored values. To change one
// field, start from a loaded player.
void PlayerStore::Save(const Player& p) {
  auto stmt = m_db.Prepare(std::string("INSERT OR REPLACE INTO players (") + kColumns +
                           ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  stmt.Bind(1, p.uid)
      .Bind(2, p.name)
      .Bind(3, p.icon)
      .Bind(4, p.facebookId)
      .Bind(5, p.coins)
      .Bind(6, p.energy);
  stmt.Bind(7, p.energyTimeMs)
      .Bind(8, p.shields)
      .Bind(9, p.cityLevel)
      .Bind(10, p.LandsJson().dump());
  stmt.Bind(11, p.isNpc)
      .Bind(12, p.pendingAction)
      .Bind(13, p.pendingMultiply)
      .Bind(14, p.createdAtMs);
  stmt.Run();
}

std::vector<Player> PlayerStore::All() {
  auto stmt =
      m_db.Prepare(std::string("SELECT ") + kColumns + " FROM players ORDER BY created_at, uid");
  std::vector<Player> out;
  while (stmt.Step())
    out.push_back(FromRow(stmt));
  return out;
}

// Compares lower-cased names by substring over all players, oldest first, so the limit keeps the
// earliest created matches. An empty needle is found in every name, and a limit of 0 gives an
// empty list.
std::vector<Player> PlayerStore::ByName(const std::string& needle, const std::string& exceptUid,
                                        int limit) {
  // Matched here rather than with LIKE so that '%' and '_' in a search are plain characters.
  const std::string lowered = Lower(needle);
  std::vector<Player> out;
  for (auto& p : All()) {
    if (p.uid == exceptUid || static_cast<int>(out.size()) >= limit)
      continue;
    if (Lower(p.name).find(lowered) != std::string::npos)
      out.push_back(std::move(p));
  }
  return out;
}

int64_t PlayerStore::Counter(const std::string& uid, int itemId) {
  auto stmt = m_db.Prepare("SELECT amount FROM counters WHERE uid = ? AND item_id = ?");
  stmt.Bind(1, uid).Bind(2, itemId);
  return stmt.Step() ? stmt.Int(0) : 0;
}

// Adds in one statement, with no separate read: excluded.amount is the value the insert tried to
// store. With no row yet, a delta of 5 stores 5; a further delta of -2 leaves 3. The conflict
// clause needs a unique index on uid and item_id.
void PlayerStore::AddCounter(const std::string& uid, int itemId, int64_t delta) {
  auto stmt = m_db.Prepare(
      "INSERT INTO counters (uid, item_id, amount) VALUES (?, ?, ?) "
      "ON CONFLICT (uid, item_id) DO UPDATE SET amount = amount + excluded.amount");
  stmt.Bind(1, uid).Bind(2, itemId).Bind(3, delta).Run();
}

std::vector<std::pair<int, int64_t>> PlayerStore::Counters(const std::string& uid) {
  auto stmt = m_db.Prepare("SELECT item_id, amount FROM counters WHERE uid = ? ORDER BY item_id");
  stmt.Bind(1, uid);
  std::vector<std::pair<int, int64_t>> out;
  while (stmt.Step())
    out.emplace_back(static_cast<int>(stmt.Int(0)), stmt.Int(1));
  return out;
}

}  // namespace devserver::game
