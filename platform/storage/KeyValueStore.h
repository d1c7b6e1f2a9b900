#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace storage {

// The game's small-settings store: typed values under UTF-8 keys, one value of one kind per key.
// Every set is one committed, synced SQLite statement, so a crash loses at most the write in
// flight. No call throws; failures are logged (keys only, never values) and reported as false or
// as the default. Main thread only; instances share nothing, so several may be open at once.
class KeyValueStore {
 public:
  // The store's file name inside the app data directory.
  static constexpr std::string_view kFileName = "preferences.db";

  // Opens or creates the store file. A file that SQLite finds corrupt or not a database is moved
  // aside (NAME.corrupt-<timestamp>) and the store starts empty. A file that cannot be opened
  // for writing (a permission or I/O error) is kept as it is and read read-only; one that cannot
  // be read either gives a store that reads defaults and refuses writes. A write waits a short
  // while for another connection's transaction to end.
  static KeyValueStore Open(const std::filesystem::path& path);
  // A private in-memory store with the same behaviour, for tests.
  static KeyValueStore InMemory();

  KeyValueStore(KeyValueStore&&) noexcept;
  KeyValueStore& operator=(KeyValueStore&&) noexcept;
  ~KeyValueStore();

  // The stored value, or defaultValue when the key is missing or holds another kind.
  int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

  // Stores the value under the key, replacing whatever kind it held; false when not written.
  bool SetInt(std::string_view key, int32_t value);
  bool SetFloat(std::string_view key, float value);
  bool SetString(std::string_view key, std::string_view value);

  bool HasKey(std::string_view key) const;
  bool DeleteKey(std::string_view key);
  bool DeleteAll();

  // Folds the write-ahead log into the main file. Sets are durable without it; this only keeps
  // the log short, and costs next to nothing when there is nothing to fold.
  bool Save();

  // False when the file could not be opened: reads give defaults and writes fail.
  bool IsOpen() const { return m_db != nullptr; }

 private:
  struct DatabaseCloser {
    void operator()(sqlite3* db) const;
  };
  struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const;
  };
  using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
  using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

  enum class Kind : int { Int = 0, Float = 1, Text = 2 };

  KeyValueStore() = default;
  explicit KeyValueStore(Database db);

  bool PrepareStatements();
  bool Upsert(std::string_view key, Kind kind, const std::function<int(sqlite3_stmt*)>& bindValue);
  // Leaves the select statement on the key's row when the key holds `kind`; the caller resets it.
  bool FindValue(std::string_view key, Kind kind) const;
  void LogFailure(std::string_view action, std::string_view key) const;

  // Declared before the statements so that they are finalised before the database closes.
  Database m_db;
  Statement m_upsert;
  Statement m_select;
  Statement m_delete;
  Statement m_deleteAll;
};

}  // namespace storage
