/*
 * Holds one raw sqlite3 handle, passes it to the statements that Prepare builds, and deletes
 * copying so that no two objects end up with the same handle.
 */
#pragma once
#include <sqlite3.h>

#include <string>
#include <string_view>

#include "devserver/game/SqlStatement.h"

namespace devserver::game {

// The game's SQLite file (WAL) and its schema.
class SqliteDb {
 public:
  explicit SqliteDb(const std::string& path);
  ~SqliteDb();
  SqliteDb(const SqliteDb&) = delete;
  SqliteDb& operator=(const SqliteDb&) = delete;

  void Exec(std::string_view sql);
  SqlStatement Prepare(std::string_view sql) { return SqlStatement(m_db, sql); }
  void CreateSchema();
  void DropAll();

 private:
  sqlite3* m_db = nullptr;
};

}  // namespace devserver::game
