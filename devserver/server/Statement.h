#pragma once
#include <cstdint>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace devserver {

// A prepared statement with positional parameters (1-based), finalised on destruction.
class Statement {
 public:
  Statement(sqlite3* db, const std::string& sql);
  Statement(Statement&& other) noexcept;
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement& operator=(Statement&&) = delete;

  Statement& Bind(int index, const std::string& value);
  Statement& Bind(int index, int64_t value);
  Statement& BindNull(int index);
  // Advances to the next row; false when done. Throws on an error.
  bool Step();
  void Run();
  std::string Text(int column) const;
  int64_t Integer(int column) const;
  bool IsNull(int column) const;

 private:
  sqlite3* m_db;
  sqlite3_stmt* m_statement = nullptr;
};

}  // namespace devserver
