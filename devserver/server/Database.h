#pragma once
#include <cstdint>
#include <mutex>
#include <string>

struct sqlite3;

namespace devserver {

class Statement;

// One SQLite connection (WAL) shared by the services. Callers hold Lock() across a statement
// sequence so that the services' transactions never interleave on the connection.
class Database {
 public:
  explicit Database(const std::string& path);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  std::unique_lock<std::recursive_mutex> Lock() { return std::unique_lock(m_mutex); }
  void Exec(const std::string& sql);
  Statement Prepare(const std::string& sql);
  sqlite3* Handle() const { return m_db; }
  // Rows changed by the last statement.
  int Changes() const;

 private:
  sqlite3* m_db = nullptr;
  std::recursive_mutex m_mutex;
};

}  // namespace devserver
