/*
 * Declares an owning handle for one prepared statement. Bind calls can be chained and come before
 * the first Step or Run; columns are read while Step has returned true.
 */
#pragma once
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace devserver::game {

// One prepared statement; values are always bound, never spliced into the text.
class SqlStatement {
 public:
  SqlStatement(sqlite3* db, std::string_view sql);
  ~SqlStatement();
  // A copy would finalize the same statement twice.
  SqlStatement(const SqlStatement&) = delete;
  SqlStatement& operator=(const SqlStatement&) = delete;

  // Placeholders count from 1, unlike the columns below, which count from 0.
  SqlStatement& Bind(int index, int64_t value);
  SqlStatement& Bind(int index, int value) { return Bind(index, static_cast<int64_t>(value)); }
  SqlStatement& Bind(int index, bool value) {
    return Bind(index, static_cast<int64_t>(value ? 1 : 0));
  }
  SqlStatement& Bind(int index, std::string_view value);
  // Without this overload a string literal would pick the bool one, since pointer to bool is a
  // built-in conversion and string_view a user-defined one.
  SqlStatement& Bind(int index, const char* value) { return Bind(index, std::string_view(value)); }
  SqlStatement& Bind(int index, const std::string& value) {
    return Bind(index, std::string_view(value));
  }

  // True while a row is available.
  bool Step();
  void Run();

  int64_t Int(int column) const;
  std::string Text(int column) const;
  bool IsNull(int column) const;

 private:
  // Not owned; used to fetch the error text and must stay open as long as the statement.
  sqlite3* m_db;
  sqlite3_stmt* m_stmt = nullptr;
};

}  // namespace devserver::game
