/*
 * Owns the SQLite connection and the layout of the game's tables. Opening sets the connection's
 * options and then creates whatever tables are missing, so a new file and an existing one take the
 * same path and are ready once the constructor returns. Schema creation and removal are two
 * scripts run through Exec, which turns an SQLite error into an exception. Dropping leaves the
 * database without tables until the schema is created again.
 */
#include "devserver/game/SqliteDb.h"

#include <stdexcept>

namespace devserver::game {

namespace {

// Safe to run on each start, as existing tables and indexes are left alone. For the same reason an
// edited column list does not reach a table that already exists. Several primary keys carry game
// rules: one receipt per order, one row per direction of a friendship, one invitation per sender
// and receiver. INSERT OR IGNORE in the social store relies on the last two.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS players (
  uid TEXT PRIMARY KEY, name TEXT NOT NULL, icon TEXT NOT NULL, facebook_id TEXT NOT NULL,
  coins INTEGER NOT NULL, energy INTEGER NOT NULL, energy_time INTEGER NOT NULL,
  shields INTEGER NOT NULL, city_level INTEGER NOT NULL, lands TEXT NOT NULL,
  is_npc INTEGER NOT NULL, pending_action TEXT NOT NULL, pending_multiply INTEGER NOT NULL,
  created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS counters (
  uid TEXT NOT NULL, item_id INTEGER NOT NULL, amount INTEGER NOT NULL, PRIMARY KEY (uid, item_id));
CREATE TABLE IF NOT EXISTS battles (
  id INTEGER PRIMARY KEY AUTOINCREMENT, attacker TEXT NOT NULL, victim TEXT NOT NULL,
  kind TEXT NOT NULL, time_ms INTEGER NOT NULL, earn INTEGER NOT NULL, first INTEGER NOT NULL,
  second INTEGER NOT NULL, third INTEGER NOT NULL, total INTEGER NOT NULL, multiply INTEGER NOT NULL,
  attacker_name TEXT NOT NULL, attacker_icon TEXT NOT NULL, attacker_fb TEXT NOT NULL,
  attacker_stars INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS battles_victim ON battles (victim);
CREATE INDEX IF NOT EXISTS battles_attacker ON battles (attacker);
CREATE TABLE IF NOT EXISTS attack_offers (uid TEXT PRIMARY KEY, targets TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS forced_spins (
  id INTEGER PRIMARY KEY AUTOINCREMENT, uid TEXT NOT NULL, result INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS friends (a TEXT NOT NULL, b TEXT NOT NULL, PRIMARY KEY (a, b));
CREATE TABLE IF NOT EXISTS invitations (
  from_uid TEXT NOT NULL, to_uid TEXT NOT NULL, created_at INTEGER NOT NULL, PRIMARY KEY (from_uid, to_uid));
CREATE TABLE IF NOT EXISTS mails (
  id TEXT PRIMARY KEY, uid TEXT NOT NULL, type INTEGER NOT NULL, sender TEXT NOT NULL,
  title TEXT NOT NULL, context TEXT NOT NULL, metadatas TEXT NOT NULL, created_at INTEGER NOT NULL,
  items TEXT NOT NULL, is_take_out INTEGER NOT NULL, is_read INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS mails_uid ON mails (uid);
CREATE TABLE IF NOT EXISTS daily (
  uid TEXT PRIMARY KEY, cycle_count INTEGER NOT NULL, last_sign_day INTEGER NOT NULL,
  target_count INTEGER NOT NULL, taken TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS achievements_taken (
  uid TEXT NOT NULL, achievement_id INTEGER NOT NULL, PRIMARY KEY (uid, achievement_id));
CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY, definition TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS event_players (
  event_id INTEGER NOT NULL, uid TEXT NOT NULL, spin_count INTEGER NOT NULL, free_used INTEGER NOT NULL,
  chain_step INTEGER NOT NULL, points INTEGER NOT NULL, reward_taken INTEGER NOT NULL,
  next_free_at INTEGER NOT NULL, PRIMARY KEY (event_id, uid));
CREATE TABLE IF NOT EXISTS event_credits (
  event_id INTEGER NOT NULL, uid TEXT NOT NULL, game_id INTEGER NOT NULL, credits INTEGER NOT NULL,
  PRIMARY KEY (event_id, uid, game_id));
CREATE TABLE IF NOT EXISTS event_results (
  spin_id TEXT PRIMARY KEY, event_id INTEGER NOT NULL, game_id INTEGER NOT NULL, uid TEXT NOT NULL,
  result TEXT NOT NULL, taken INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS receipts (
  order_id TEXT PRIMARY KEY, uid TEXT NOT NULL, product_id TEXT NOT NULL, credited_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);
)sql";

// Has to name every table of kSchema; one left out would keep its rows through a reset. Indexes
// need no entry, since SQLite drops them with their table.
constexpr const char* kDropAll = R"sql(
DROP TABLE IF EXISTS players; DROP TABLE IF EXISTS counters; DROP TABLE IF EXISTS battles;
DROP TABLE IF EXISTS friends; DROP TABLE IF EXISTS invitations; DROP TABLE IF EXISTS mails;
DROP TABLE IF EXISTS daily; DROP TABLE IF EXISTS achievements_taken; DROP TABLE IF EXISTS events;
DROP TABLE IF EXISTS event_players; DROP TABLE IF EXISTS event_credits;
DROP TABLE IF EXISTS event_results; DROP TABLE IF EXISTS receipts; DROP TABLE IF EXISTS meta;
DROP TABLE IF EXISTS attack_offers; DROP TABLE IF EXISTS forced_spins;
)sql";

}  // namespace

SqliteDb::SqliteDb(const std::string& path) {
  // SQLite usually hands back a connection even when opening fails, and it must still be closed; a
  // null one means that there was no memory for it.
  if (sqlite3_open(path.c_str(), &m_db) != SQLITE_OK) {
    // Copied into a string before the close, because the message belongs to the connection.
    const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
    sqlite3_close(m_db);
    throw std::runtime_error("cannot open " + path + ": " + message);
  }
  // Waits up to 5 seconds for a lock held by another connection instead of failing at once. It is
  // set first so that it covers the statements below as well.
  sqlite3_busy_timeout(m_db, 5000);
  // With write-ahead logging, readers can go on while one connection writes. NORMAL syncs less
  // often than FULL: in this mode a power loss can undo the latest commits but does not corrupt
  // the file.
  Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
  CreateSchema();
}

SqliteDb::~SqliteDb() {
  // Statements must be finalized before this point, or SQLite refuses to close and the connection
  // stays open.
  sqlite3_close(m_db);
}

// Runs one or more statements separated by semicolons and drops any rows. It binds no values, so
// it suits fixed scripts; SqlStatement is the way to pass data.
void SqliteDb::Exec(std::string_view sql) {
  char* error = nullptr;
  // sqlite3_exec needs a terminating zero, which a string_view does not promise.
  const std::string text(sql);
  if (sqlite3_exec(m_db, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    // SQLite allocated the error text, so it is copied here and then released before the throw.
    const std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    throw std::runtime_error("sql: " + message);
  }
}

void SqliteDb::CreateSchema() {
  Exec(kSchema);
}

// Removes all game data along with the tables, so CreateSchema has to run before the next query on
// them.
void SqliteDb::DropAll() {
  Exec(kDropAll);
}

}  // namespace devserver::game
