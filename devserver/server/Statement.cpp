/*
 * Wraps one SQLite statement: the constructor compiles the SQL, Bind calls chain, and Step or Run
 * executes it. Columns count from 0, unlike parameters, and may be read once Step has returned
 * true. The connection is borrowed and must outlive the object.
 */
#include "devserver/server/Statement.h"

#include <sqlite3.h>

#include <stdexcept>

namespace devserver {

Statement::Statement(sqlite3* db, const std::string& sql) : m_db(db) {
  if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &m_statement, nullptr) !=
      SQLITE_OK) {
    throw std::runtime_error(std::string("SQL prepare failed: ") + sqlite3_errmsg(db));
  }
}

Statement::Statement(Statement&& other) noexcept
    : m_db(other.m_db), m_statement(other.m_statement) {
  // Both destructors would otherwise finalise the same handle; finalising null does nothing.
  other.m_statement = nullptr;
}

Statement::~Statement() {
  sqlite3_finalize(m_statement);
}

Statement& Statement::Bind(int index, const std::string& value) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so callers may bind temporaries that are gone
  // before Step runs.
  sqlite3_bind_text(m_statement, index, value.data(), static_cast<int>(value.size()),
                    SQLITE_TRANSIENT);
  return *this;
}

Statement& Statement::Bind(int index, int64_t value) {
  sqlite3_bind_int64(m_statement, index, value);
  return *this;
}

Statement& Statement::BindNull(int index) {
  sqlite3_bind_null(m_statement, index);
  return *this;
}

bool Statement::Step() {
  int result = sqlite3_step(m_statement);
  if (result == SQLITE_ROW)
    return true;
  if (result == SQLITE_DONE)
    return false;
  throw std::runtime_error(std::string("SQL step failed: ") + sqlite3_errmsg(m_db));
}

void Statement::Run() {
  while (Step()) {
  }
}

std::string Statement::Text(int column) const {
  // The text is fetched before its length because fetching may convert the value, and the length
  // must describe the converted form. SQL NULL reads as empty text; IsNull tells the two apart.
  const unsigned char* text = sqlite3_column_text(m_statement, column);
  int length = sqlite3_column_bytes(m_statement, column);
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(length))
              : std::string();
}

int64_t Statement::Integer(int column) const {
  return sqlite3_column_int64(m_statement, column);
}

bool Statement::IsNull(int column) const {
  return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

}  // namespace devserver
