/*
 * Wraps the life of one SQLite statement: prepare, bind, step through rows, read columns,
 * finalize. Failures to prepare or step become exceptions that carry SQLite's message.
 */
#include "devserver/game/SqlStatement.h"

#include <stdexcept>

namespace devserver::game {

SqlStatement::SqlStatement(sqlite3* db, std::string_view sql) : m_db(db) {
  // The length is passed along, so the text needs no terminating zero. On failure SQLite leaves
  // the statement null, so nothing has to be finalized although the destructor does not run.
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &m_stmt, nullptr) !=
      SQLITE_OK) {
    throw std::runtime_error(std::string("sql prepare: ") + sqlite3_errmsg(db));
  }
}

SqlStatement::~SqlStatement() {
  sqlite3_finalize(m_stmt);
}

SqlStatement& SqlStatement::Bind(int index, int64_t value) {
  sqlite3_bind_int64(m_stmt, index, value);
  return *this;
}

SqlStatement& SqlStatement::Bind(int index, std::string_view value) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string may go away before Step.
  sqlite3_bind_text(m_stmt, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  return *this;
}

bool SqlStatement::Step() {
  const int rc = sqlite3_step(m_stmt);
  if (rc == SQLITE_ROW)
    return true;
  if (rc == SQLITE_DONE)
    return false;
  throw std::runtime_error(std::string("sql step: ") + sqlite3_errmsg(m_db));
}

// Steps to the end and drops any rows, for statements run only for their effect.
void SqlStatement::Run() {
  while (Step()) {
  }
}

int64_t SqlStatement::Int(int column) const {
  return sqlite3_column_int64(m_stmt, column);
}

std::string SqlStatement::Text(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
  // SQL NULL reads as empty text; IsNull tells the two apart.
  if (text == nullptr)
    return {};
  return std::string(text, static_cast<size_t>(sqlite3_column_bytes(m_stmt, column)));
}

bool SqlStatement::IsNull(int column) const {
  return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

}  // namespace devserver::game
