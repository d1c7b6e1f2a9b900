#include "devserver/server/Database.h"

#include <sqlite3.h>

#include <stdexcept>

#include "devserver/server/Statement.h"

namespace devserver {

Database::Database(const std::string& path) {
  if (sqlite3_open_v2(path.c_str(), &m_db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    // A failed open can still leave a handle that must be closed; its message is copied first,
    // since closing frees it.
    std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
    sqlite3_close(m_db);
    throw std::runtime_error("cannot open " + path + ": " + message);
  }
  sqlite3_busy_timeout(m_db, 5000);
  Exec("PRAGMA journal_mode=WAL");
  Exec("PRAGMA synchronous=NORMAL");
  // SQLite keeps this setting per connection, so each open must make it.
  Exec("PRAGMA foreign_keys=ON");
}

Database::~Database() {
  // Statements must be finalized before this, or sqlite3_close refuses to close.
  sqlite3_close(m_db);
}

void Database::Exec(const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    throw std::runtime_error("SQL failed: " + message);
  }
}

int Database::Changes() const {
  return sqlite3_changes(m_db);
}

Statement Database::Prepare(const std::string& sql) {
  return Statement(m_db, sql);
}

}  // namespace devserver
