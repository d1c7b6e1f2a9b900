#include "platform/storage/KeyValueStore.h"

#include <sqlite3.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <optional>
#include <system_error>

#include "platform/engine/Log.h"

namespace storage {

namespace {

namespace fs = std::filesystem;
using engine::Log;

constexpr const char* kSchemaSql =
    "CREATE TABLE IF NOT EXISTS kv ("
    "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value"
    ") WITHOUT ROWID";
constexpr const char* kUpsertSql =
    "INSERT INTO kv (key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* kSelectSql = "SELECT kind, value FROM kv WHERE key = ?1";
constexpr const char* kDeleteSql = "DELETE FROM kv WHERE key = ?1";
constexpr const char* kDeleteAllSql = "DELETE FROM kv";

// What went wrong while opening; code is an SQLite result code.
struct Problem {
  int code = SQLITE_OK;
  std::string message;
  explicit operator bool() const { return code != SQLITE_OK; }
};

Problem ProblemOf(sqlite3* db, int code) {
  return {code, db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code)};
}

bool IsDamage(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

Problem Exec(sqlite3* db, const char* sql) {
  const int code = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  return code == SQLITE_OK ? Problem{} : ProblemOf(db, code);
}

// Garbage in a file with a valid header only shows when the pages are walked.
Problem QuickCheck(sqlite3* db) {
  sqlite3_stmt* statement = nullptr;
  int code = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &statement, nullptr);
  Problem problem;
  if (code == SQLITE_OK) {
    code = sqlite3_step(statement);
  }
  if (code == SQLITE_ROW) {
    const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    if (verdict == nullptr || std::string_view(verdict) != "ok") {
      problem = {SQLITE_CORRUPT, "integrity check failed"};
    }
  } else {
    problem = ProblemOf(db, code);
  }
  sqlite3_finalize(statement);
  return problem;
}

Problem Configure(sqlite3* db, bool isFile) {
  if (isFile && sqlite3_db_readonly(db, "main") == 1)
    return QuickCheck(db);
  if (isFile) {
    // FULL syncs the log on every commit: a set is on disk when it returns.
    for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL"}) {
      if (Problem problem = Exec(db, pragma))
        return problem;
    }
    if (Problem problem = QuickCheck(db))
      return problem;
  }
  if (sqlite3_db_readonly(db, "main") == 1)
    return {};
  return Exec(db, kSchemaSql);
}

// Long enough to outlast a short transaction of another connection (a second instance, a
// backup tool), short enough that a stuck one costs the caller little.
constexpr int kBusyTimeoutMs = 300;

constexpr int kReadWrite = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;

// Adds the system's reason (a permission, a full disk) to a problem that is not about content.
void AddSystemReason(sqlite3* db, Problem& problem) {
  const int systemError = db != nullptr ? sqlite3_system_errno(db) : 0;
  if (problem && !IsDamage(problem.code) && systemError != 0)
    problem.message += std::string(": ") + std::strerror(systemError);
}

// Opens and configures a connection; null (and the problem filled in) on failure.
sqlite3* Connect(const std::string& name, int flags, Problem& problem) {
  sqlite3* db = nullptr;
  const bool isFile = (flags & SQLITE_OPEN_MEMORY) == 0;
  const int code = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
  if (code == SQLITE_OK) {
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    problem = Configure(db, isFile);
  } else {
    problem = ProblemOf(db, code);
  }
  AddSystemReason(db, problem);
  if (!problem)
    return db;
  // Closing would fold the log into a file that is about to be set aside as it was found.
  if (db != nullptr)
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_close_v2(db);
  return nullptr;
}

std::string UtcTimestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

// A name beside the file that nothing holds yet, so an earlier set-aside copy is never replaced.
fs::path AsideName(const fs::path& path) {
  const std::string base = path.string() + ".corrupt-" + UtcTimestamp();
  std::error_code error;
  fs::path candidate = base;
  for (int n = 1; fs::exists(candidate, error) || fs::exists(candidate.string() + "-wal", error);
       ++n) {
    candidate = base + "-" + std::to_string(n);
  }
  return candidate;
}

// Moves the file and its log aside together: a log left behind would be replayed into the
// fresh file.
std::optional<fs::path> MoveAside(const fs::path& path) {
  const fs::path aside = AsideName(path);
  std::error_code error;
  fs::rename(path, aside, error);
  if (error)
    return std::nullopt;
  for (const char* suffix : {"-wal", "-shm"}) {
    const fs::path companion = path.string() + suffix;
    if (!fs::exists(companion, error))
      continue;
    fs::rename(companion, aside.string() + suffix, error);
    if (error)
      return std::nullopt;
  }
  return aside;
}

// A URI that opens the file without locks or an index, as a file nothing else changes.
std::string ImmutableUri(const fs::path& path) {
  std::string uri = "file:";
  for (const char c : fs::absolute(path).string()) {
    if (c == '%' || c == '?' || c == '#') {
      constexpr const char* kHex = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[(c >> 4) & 0xf];
      uri += kHex[c & 0xf];
    } else {
      uri += c;
    }
  }
  return uri + "?immutable=1";
}

// Only a file that SQLite itself finds damaged is moved aside. A permission or I/O error says
// nothing about the file's content, so the file stays where it is, to be read once the cause is
// mended, and this run reads it read-only when it can.
sqlite3* ConnectReplacingDamage(const fs::path& path, Problem& problem) {
  sqlite3* db = Connect(path.string(), kReadWrite, problem);
  if (db != nullptr)
    return db;
  if (!IsDamage(problem.code)) {
    Log::Error("storage: cannot open " + path.string() + " for writing (" + problem.message +
               "); kept the file as it is");
    Problem readOnlyProblem;
    db = Connect(path.string(), SQLITE_OPEN_READONLY, readOnlyProblem);
    std::error_code error;
    if (db == nullptr && !IsDamage(readOnlyProblem.code) &&
        !fs::exists(path.string() + "-wal", error)) {
      // Without a log there is nothing beyond the file itself to read, so a directory where
      // the log's index cannot be made still lets the file be read as it stands.
      db = Connect(ImmutableUri(path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, readOnlyProblem);
    }
    if (db == nullptr && !IsDamage(readOnlyProblem.code))
      return nullptr;
    problem = readOnlyProblem;
    if (db != nullptr)
      return db;
  }
  const std::optional<fs::path> aside = MoveAside(path);
  if (!aside) {
    Log::Error("storage: " + path.string() + " is damaged (" + problem.message +
               ") and could not be moved aside");
    return nullptr;
  }
  Log::Error("storage: " + path.string() + " is damaged (" + problem.message + "); moved it to " +
             aside->string() + " and started empty");
  return Connect(path.string(), kReadWrite, problem);
}

int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  // An empty view may carry a null pointer, which SQLite would bind as NULL.
  const char* data = text.data() != nullptr ? text.data() : "";
  return sqlite3_bind_text64(statement, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

void ResetStatement(sqlite3_stmt* statement) {
  if (statement == nullptr)
    return;
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
}

}  // namespace

void KeyValueStore::DatabaseCloser::operator()(sqlite3* db) const {
  sqlite3_close_v2(db);
}

void KeyValueStore::StatementFinalizer::operator()(sqlite3_stmt* statement) const {
  sqlite3_finalize(statement);
}

KeyValueStore::KeyValueStore(Database db) : m_db(std::move(db)) {
  if (PrepareStatements())
    return;
  Log::Error(std::string("storage: cannot prepare the store: ") + sqlite3_errmsg(m_db.get()));
  for (Statement* statement : {&m_upsert, &m_select, &m_delete, &m_deleteAll})
    statement->reset();
  m_db.reset();
}

KeyValueStore::KeyValueStore(KeyValueStore&&) noexcept = default;
KeyValueStore& KeyValueStore::operator=(KeyValueStore&&) noexcept = default;
KeyValueStore::~KeyValueStore() = default;

KeyValueStore KeyValueStore::Open(const std::filesystem::path& path) {
  Problem problem;
  sqlite3* db = ConnectReplacingDamage(path, problem);
  if (db == nullptr) {
    Log::Error("storage: cannot open " + path.string() + " (" + problem.message +
               "); settings will not be kept");
    return KeyValueStore();
  }
  if (sqlite3_db_readonly(db, "main") == 1) {
    Log::Warning("storage: " + path.string() + " is read-only; changes will not be kept");
  }
  return KeyValueStore(Database(db));
}

KeyValueStore KeyValueStore::InMemory() {
  Problem problem;
  sqlite3* db = Connect(":memory:", kReadWrite | SQLITE_OPEN_MEMORY, problem);
  if (db == nullptr) {
    Log::Error("storage: cannot open an in-memory store (" + problem.message + ")");
    return KeyValueStore();
  }
  return KeyValueStore(Database(db));
}

bool KeyValueStore::PrepareStatements() {
  const auto prepare = [this](const char* sql, Statement& statement) {
    sqlite3_stmt* raw = nullptr;
    const int code =
        sqlite3_prepare_v3(m_db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    statement.reset(raw);
    return code == SQLITE_OK;
  };
  return prepare(kUpsertSql, m_upsert) && prepare(kSelectSql, m_select) &&
         prepare(kDeleteSql, m_delete) && prepare(kDeleteAllSql, m_deleteAll);
}

void KeyValueStore::LogFailure(std::string_view action, std::string_view key) const {
  const char* reason = m_db ? sqlite3_errmsg(m_db.get()) : "the store is not open";
  Log::Error("storage: could not " + std::string(action) + " key \"" + std::string(key) +
             "\": " + reason);
}

bool KeyValueStore::FindValue(std::string_view key, Kind kind) const {
  sqlite3_stmt* statement = m_select.get();
  if (statement == nullptr)
    return false;
  const int code =
      BindText(statement, 1, key) == SQLITE_OK ? sqlite3_step(statement) : SQLITE_ERROR;
  if (code == SQLITE_ROW)
    return sqlite3_column_int(statement, 0) == static_cast<int>(kind);
  if (code != SQLITE_DONE)
    LogFailure("read", key);
  return false;
}

int32_t KeyValueStore::GetInt(std::string_view key, int32_t defaultValue) const {
  int32_t result = defaultValue;
  if (FindValue(key, Kind::Int)) {
    const int64_t stored = sqlite3_column_int64(m_select.get(), 1);
    if (stored >= std::numeric_limits<int32_t>::min() &&
        stored <= std::numeric_limits<int32_t>::max()) {
      result = static_cast<int32_t>(stored);
    }
  }
  ResetStatement(m_select.get());
  return result;
}

float KeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
  float result = defaultValue;
  if (FindValue(key, Kind::Float)) {
    sqlite3_stmt* statement = m_select.get();
    const bool isNull = sqlite3_column_type(statement, 1) == SQLITE_NULL;
    const double stored = sqlite3_column_double(statement, 1);
    if (isNull) {
      // SQLite keeps a NaN as NULL.
      result = std::numeric_limits<float>::quiet_NaN();
    } else if (!std::isfinite(stored) || std::fabs(stored) <= FLT_MAX) {
      result = static_cast<float>(stored);
    }
  }
  ResetStatement(m_select.get());
  return result;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
  std::string result(defaultValue);
  if (FindValue(key, Kind::Text)) {
    sqlite3_stmt* statement = m_select.get();
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
    const int size = sqlite3_column_bytes(statement, 1);
    result = text != nullptr ? std::string(text, static_cast<size_t>(size)) : std::string();
  }
  ResetStatement(m_select.get());
  return result;
}

bool KeyValueStore::HasKey(std::string_view key) const {
  sqlite3_stmt* statement = m_select.get();
  if (statement == nullptr)
    return false;
  const int code =
      BindText(statement, 1, key) == SQLITE_OK ? sqlite3_step(statement) : SQLITE_ERROR;
  if (code != SQLITE_ROW && code != SQLITE_DONE)
    LogFailure("read", key);
  ResetStatement(statement);
  return code == SQLITE_ROW;
}

bool KeyValueStore::Upsert(std::string_view key, Kind kind,
                           const std::function<int(sqlite3_stmt*)>& bindValue) {
  sqlite3_stmt* statement = m_upsert.get();
  const bool written = statement != nullptr && BindText(statement, 1, key) == SQLITE_OK &&
                       sqlite3_bind_int(statement, 2, static_cast<int>(kind)) == SQLITE_OK &&
                       bindValue(statement) == SQLITE_OK && sqlite3_step(statement) == SQLITE_DONE;
  if (!written)
    LogFailure("write", key);
  ResetStatement(statement);
  return written;
}

bool KeyValueStore::SetInt(std::string_view key, int32_t value) {
  return Upsert(key, Kind::Int,
                [value](sqlite3_stmt* statement) { return sqlite3_bind_int(statement, 3, value); });
}

bool KeyValueStore::SetFloat(std::string_view key, float value) {
  return Upsert(key, Kind::Float, [value](sqlite3_stmt* statement) {
    return sqlite3_bind_double(statement, 3, static_cast<double>(value));
  });
}

bool KeyValueStore::SetString(std::string_view key, std::string_view value) {
  return Upsert(key, Kind::Text,
                [value](sqlite3_stmt* statement) { return BindText(statement, 3, value); });
}

bool KeyValueStore::DeleteKey(std::string_view key) {
  sqlite3_stmt* statement = m_delete.get();
  const bool deleted = statement != nullptr && BindText(statement, 1, key) == SQLITE_OK &&
                       sqlite3_step(statement) == SQLITE_DONE;
  if (!deleted)
    LogFailure("delete", key);
  ResetStatement(statement);
  return deleted;
}

bool KeyValueStore::DeleteAll() {
  sqlite3_stmt* statement = m_deleteAll.get();
  const bool deleted = statement != nullptr && sqlite3_step(statement) == SQLITE_DONE;
  if (!deleted) {
    const char* reason = m_db ? sqlite3_errmsg(m_db.get()) : "the store is not open";
    Log::Error(std::string("storage: could not delete all keys: ") + reason);
  }
  ResetStatement(statement);
  return deleted;
}

bool KeyValueStore::Save() {
  const int code = m_db ? sqlite3_wal_checkpoint_v2(m_db.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE,
                                                    nullptr, nullptr)
                        : SQLITE_MISUSE;
  if (code == SQLITE_OK)
    return true;
  const char* reason = m_db ? sqlite3_errmsg(m_db.get()) : "the store is not open";
  Log::Error(std::string("storage: could not save: ") + reason);
  return false;
}

}  // namespace storage
