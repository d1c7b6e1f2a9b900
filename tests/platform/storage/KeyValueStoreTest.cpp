/*
 * Exercises a key-value store kept in SQLite, from exact round trips of int, float and text to
 * corrupt files, refused writes, lock contention and a killed writer. Shared tables of values are
 * written by one helper and checked by another, in memory or across a reopen. File tests share a
 * fixture with its own directory, where each OpenStore call makes a new connection to the same
 * path. Failure tests damage or lock that path first, then check the result, the log and what is
 * left on disk.
 */
#include "platform/storage/KeyValueStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/LogCapture.h"
#include "tests/platform/storage/TempDirectory.h"

namespace storage {
namespace {

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using namespace std::string_literals;

struct IntCase {
  std::string key;
  int32_t value;
};
struct FloatCase {
  std::string key;
  float value;
};
struct TextCase {
  std::string key;
  std::string value;
};

const std::vector<IntCase> kInts = {
    {"int zero", 0},
    {"int negative", -42},
    {"int min", std::numeric_limits<int32_t>::min()},
    {"int max", std::numeric_limits<int32_t>::max()},
};
const std::vector<FloatCase> kFloats = {
    {"float fraction", 1.1f},
    {"float negative zero", -0.0f},
    {"float max", std::numeric_limits<float>::max()},
    {"float smallest subnormal", std::numeric_limits<float>::denorm_min()},
    {"float infinity", -std::numeric_limits<float>::infinity()},
    {"float nan", std::numeric_limits<float>::quiet_NaN()},
};
// The s suffix keeps the bytes after the embedded nul, where a plain literal would end at
// "before". The 256 KiB text is larger than the biggest SQLite page (64 KiB), so it has to span
// several pages.
const std::vector<TextCase> kTexts = {
    {"text empty", ""},
    {"text plain", "Player One"},
    {"text unicode", "日本語のなまえ 🎰"},
    {"text embedded nul", "before\0after"s},
    {"text quotes", "it's \"quoted\"'); DROP TABLE kv;--"},
    {"text large", std::string(256 * 1024, 'x')},
};

// A failed ASSERT returns from this helper alone; the calling test still runs on.
void WriteEveryKind(KeyValueStore& store) {
  for (const auto& c : kInts)
    ASSERT_TRUE(store.SetInt(c.key, c.value)) << c.key;
  for (const auto& c : kFloats)
    ASSERT_TRUE(store.SetFloat(c.key, c.value)) << c.key;
  for (const auto& c : kTexts)
    ASSERT_TRUE(store.SetString(c.key, c.value)) << c.key;
}

// The defaults 7, 7.0f and "default" appear in none of the tables, so a missing key cannot pass
// for a stored value.
void ExpectEveryKind(const KeyValueStore& store) {
  for (const auto& c : kInts)
    EXPECT_EQ(store.GetInt(c.key, 7), c.value) << c.key;
  for (const auto& c : kFloats) {
    const float stored = store.GetFloat(c.key, 7.0f);
    // NaN never equals itself, so the check asks for some NaN and leaves its exact bits open.
    if (std::isnan(c.value)) {
      EXPECT_TRUE(std::isnan(stored)) << c.key;
    } else {
      // Bitwise, so that -0.0 and subnormals count too.
      EXPECT_EQ(std::bit_cast<uint32_t>(stored), std::bit_cast<uint32_t>(c.value)) << c.key;
    }
  }
  for (const auto& c : kTexts)
    EXPECT_EQ(store.GetString(c.key, "default"), c.value) << c.key;
}

// Binary mode and raw stream iterators keep every byte, whitespace included. A file that cannot be
// opened reads as an empty string.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Gives each test its own directory and store path. A temporary such as OpenStore().SetInt(...)
// opens, writes and closes within one statement, which the tests use to leave a closed file
// behind.
class KeyValueStoreFileTest : public ::testing::Test {
 protected:
  fs::path StorePath() const { return m_dir.Path() / "prefs.db"; }
  KeyValueStore OpenStore() const { return KeyValueStore::Open(StorePath()); }
  // Removes the file with its log and index, which a read-only connection leaves behind.
  void RemoveStore() const {
    // The empty suffix is the database file itself. Removing a file that does not exist is not an
    // error here.
    for (const char* suffix : {"", "-wal", "-shm"})
      fs::remove(StorePath().string() + suffix);
  }

  // Finds the corrupt files that were set aside. Their "-wal" and "-shm" companions are skipped,
  // so one incident counts once even if its log was moved along with it.
  std::vector<fs::path> AsideFiles() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(m_dir.Path())) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with("prefs.db.corrupt-") && !name.ends_with("-wal") &&
          !name.ends_with("-shm")) {
        found.push_back(entry.path());
      }
    }
    return found;
  }

  // GoogleTest builds a new fixture object for each test, so no files carry over between tests.
  testing::TempDirectory m_dir;
};

TEST(KeyValueStoreTest, InMemoryStoreKeepsEveryKindExactly) {
  LogCapture log;
  KeyValueStore store = KeyValueStore::InMemory();
  ASSERT_TRUE(store.IsOpen());
  WriteEveryKind(store);
  ExpectEveryKind(store);
  EXPECT_TRUE(store.Save());
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST(KeyValueStoreTest, InMemoryStoresAreSeparate) {
  KeyValueStore first = KeyValueStore::InMemory();
  KeyValueStore second = KeyValueStore::InMemory();
  ASSERT_TRUE(first.SetInt("shared", 1));
  EXPECT_FALSE(second.HasKey("shared"));
}

TEST_F(KeyValueStoreFileTest, ValuesSurviveCloseAndReopen) {
  LogCapture log;
  {
    // The block closes the store before the reopen below; the values must come from disk.
    KeyValueStore store = OpenStore();
    ASSERT_TRUE(store.IsOpen());
    WriteEveryKind(store);
  }
  ExpectEveryKind(OpenStore());
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(KeyValueStoreFileTest, ReopenedWithoutSaveOrCloseStillSeesEveryWrite) {
  KeyValueStore writer = OpenStore();
  WriteEveryKind(writer);
  // A second connection reads the file and its log as a restarted process would.
  ExpectEveryKind(OpenStore());
}

TEST(KeyValueStoreTest, MissingKeyOrAnotherKindGivesTheDefault) {
  KeyValueStore store = KeyValueStore::InMemory();
  ASSERT_TRUE(store.SetInt("int", 5));
  ASSERT_TRUE(store.SetFloat("float", 2.5f));
  // The text looks like a number on purpose: a getter that converted between kinds would return 12
  // from GetInt instead of the default.
  ASSERT_TRUE(store.SetString("text", "12"));

  for (const char* key : {"missing", "int", "float", "text"}) {
    // Each key is read with all three getters, and just the one of its own kind may answer. The
    // "missing" key gets the default from all of them.
    const bool isInt = std::string_view(key) == "int";
    const bool isFloat = std::string_view(key) == "float";
    const bool isText = std::string_view(key) == "text";
    EXPECT_EQ(store.GetInt(key, -1), isInt ? 5 : -1) << key;
    EXPECT_EQ(store.GetFloat(key, -1.0f), isFloat ? 2.5f : -1.0f) << key;
    EXPECT_EQ(store.GetString(key, "def"), isText ? "12" : "def") << key;
  }
  EXPECT_EQ(store.GetInt("missing"), 0);
  EXPECT_EQ(store.GetFloat("missing"), 0.0f);
  EXPECT_EQ(store.GetString("missing"), "");
}

TEST(KeyValueStoreTest, SettingAnotherKindReplacesTheValue) {
  KeyValueStore store = KeyValueStore::InMemory();
  ASSERT_TRUE(store.SetInt("key", 5));
  ASSERT_TRUE(store.SetString("key", "five"));
  // A key holds one value whatever its kind, so the earlier int must be gone and not merely hidden
  // behind the text.
  EXPECT_EQ(store.GetInt("key", -1), -1);
  EXPECT_EQ(store.GetString("key"), "five");
  ASSERT_TRUE(store.SetFloat("key", 5.5f));
  EXPECT_EQ(store.GetString("key", "def"), "def");
  EXPECT_EQ(store.GetFloat("key"), 5.5f);
}

TEST(KeyValueStoreTest, EmptyViewsAreEmptyTextNotNull) {
  KeyValueStore store = KeyValueStore::InMemory();
  // A default string_view has a null data pointer, and SQLite binds a null text pointer as NULL.
  // Both key and value must still arrive as empty text, or HasKey and the read below would miss
  // them.
  ASSERT_TRUE(store.SetString(std::string_view{}, std::string_view{}));
  EXPECT_TRUE(store.HasKey(""));
  EXPECT_EQ(store.GetString("", "def"), "");
  EXPECT_EQ(store.GetString("missing", std::string_view{}), "");
}

TEST_F(KeyValueStoreFileTest, DeleteKeyAndDeleteAllLastAcrossReopen) {
  {
    KeyValueStore store = OpenStore();
    for (const char* key : {"a", "b", "c"})
      ASSERT_TRUE(store.SetInt(key, 1));
    ASSERT_TRUE(store.DeleteKey("b"));
    // Deleting a key that was never stored counts as success.
    EXPECT_TRUE(store.DeleteKey("never stored"));
    EXPECT_FALSE(store.HasKey("b"));
    EXPECT_EQ(store.GetInt("b", -1), -1);
    EXPECT_TRUE(store.HasKey("a"));
  }
  {
    KeyValueStore store = OpenStore();
    EXPECT_TRUE(store.HasKey("a"));
    EXPECT_FALSE(store.HasKey("b"));
    EXPECT_TRUE(store.HasKey("c"));
    ASSERT_TRUE(store.DeleteAll());
    EXPECT_FALSE(store.HasKey("a"));
    // Written after DeleteAll on the same connection: the store must stay usable, and the clearing
    // must not swallow later writes.
    ASSERT_TRUE(store.SetInt("after", 2));
  }
  KeyValueStore store = OpenStore();
  EXPECT_FALSE(store.HasKey("a"));
  EXPECT_FALSE(store.HasKey("c"));
  EXPECT_EQ(store.GetInt("after"), 2);
}

// Keys that are easy to get wrong: each must be its own key, and none may reach the SQL.
const std::vector<std::string> kOddKeys = {
    "",
    " ",
    "Player_Name",
    "player_name",
    "日本語キー",
    "🎰🎰",
    "it's",
    "\"double\"",
    "x'); DROP TABLE kv;--",
    "'; DELETE FROM kv WHERE '1'='1",
    "?1",
    "%_*",
    "line\nbreak\ttab",
    "a",
    "a\0b"s,
    std::string(10000, 'k'),
};

TEST_F(KeyValueStoreFileTest, OddKeysAreDistinctAndSurviveReopen) {
  {
    KeyValueStore store = OpenStore();
    for (size_t i = 0; i < kOddKeys.size(); ++i) {
      // The value is the key's index, so two keys sharing a row show up. If "a" (13) and "a\0b"
      // (14) were both cut at the nul, "a" would read back 14.
      ASSERT_TRUE(store.SetInt(kOddKeys[i], static_cast<int32_t>(i))) << i;
    }
  }
  KeyValueStore store = OpenStore();
  for (size_t i = 0; i < kOddKeys.size(); ++i) {
    EXPECT_TRUE(store.HasKey(kOddKeys[i])) << i;
    EXPECT_EQ(store.GetInt(kOddKeys[i], -1), static_cast<int32_t>(i)) << i;
  }
  // "x" is what would be left of the key "x'); DROP TABLE kv;--" if it were cut at its quote.
  EXPECT_FALSE(store.HasKey("x"));
  for (size_t i = 0; i < kOddKeys.size(); ++i) {
    ASSERT_TRUE(store.DeleteKey(kOddKeys[i])) << i;
    EXPECT_FALSE(store.HasKey(kOddKeys[i])) << i;
    // The last key has to outlive every earlier deletion. Deleting "%_*" as a pattern, or running
    // a key as SQL, would take it along. It is excluded in the final round, when it is itself
    // deleted.
    if (i + 1 < kOddKeys.size()) {
      EXPECT_TRUE(store.HasKey(kOddKeys.back())) << i;
    }
  }
}

// One way to break a store: damage gets the store path and leaves an unusable file there, in one
// case with a log beside it.
struct Corruption {
  const char* name;
  std::function<void(const fs::path&)> damage;
};

// 300 values of 64 bytes come to 19200 bytes, more than the three 4096-byte pages the caller asks
// for. They include "key0", which must be gone after recovery. The store closes on return, before
// the caller reads the file.
void WriteManyKeys(const fs::path& path) {
  KeyValueStore store = KeyValueStore::Open(path);
  for (int i = 0; i < 300; ++i)
    store.SetString("key" + std::to_string(i), std::string(64, 'v'));
}

const std::vector<Corruption> kCorruptions = {
    {"garbage bytes",
     [](const fs::path& path) {
       // The bytes follow a fixed formula (0, 138, 25, ...), so each run sees the same garbage,
       // and it does not begin with SQLite's header text.
       std::string garbage;
       for (int i = 0; i < 8192; ++i)
         garbage.push_back(static_cast<char>((i * 7919) % 251));
       WriteFile(path, garbage);
     }},
    {"valid header over damaged pages",
     [](const fs::path& path) {
       WriteManyKeys(path);
       std::string bytes = ReadFile(path);
       ASSERT_GT(bytes.size(), 3u * 4096u);
       // The first 4096 bytes, header included, stay intact, so the file still looks like a
       // database until the pages behind it are read.
       std::memset(bytes.data() + 4096, 0x5a, bytes.size() - 4096);
       WriteFile(path, bytes);
     }},
    // A log left by a crash belongs to the bad file; replayed into the fresh one it would mix
    // old pages into it. This log holds only changed data pages, so the garbage header shows.
    {"garbage beside a log left by a crash",
     [](const fs::path& path) {
       const fs::path log = path.string() + "-wal";
       const fs::path saved = path.string() + ".saved-log";
       {
         KeyValueStore store = KeyValueStore::Open(path);
         store.SetInt("key0", 0);
         store.Save();
         for (int32_t i = 1; i < 10; ++i)
           store.SetInt("key0", i);
         // Copied while the store is open, because closing the last connection normally merges the
         // log into the database and deletes it.
         fs::copy_file(log, saved);
       }
       // Put back after the store has closed, as if the process had died with its log in place.
       // The database beside it is then overwritten with garbage.
       fs::rename(saved, log);
       WriteFile(path, std::string(4096, '\x7f'));
     }},
};

TEST_F(KeyValueStoreFileTest, CorruptFileIsKeptAsideAndTheStoreStartsEmpty) {
  for (const Corruption& corruption : kCorruptions) {
    SCOPED_TRACE(corruption.name);
    // Clears the files set aside in the previous round, so that exactly one can be expected below.
    for (const auto& entry : fs::directory_iterator(m_dir.Path()))
      fs::remove(entry.path());
    corruption.damage(StorePath());
    // Database and log are read before the store opens, because opening moves them away and puts a
    // new file at the same path.
    const std::string damagedBytes = ReadFile(StorePath());
    const fs::path logPath = StorePath().string() + "-wal";
    const bool hadLog = fs::exists(logPath);
    const std::string damagedLog = hadLog ? ReadFile(logPath) : "";

    LogCapture log;
    {
      KeyValueStore store = OpenStore();
      ASSERT_TRUE(store.IsOpen());
      EXPECT_FALSE(store.HasKey("key0"));
      EXPECT_TRUE(log.Contains(LogLevel::Error, StorePath().string()));
      EXPECT_TRUE(store.SetInt("fresh", 1));
    }
    // A second connection finds the value, so the replacement is a real file and not a store in
    // memory.
    EXPECT_EQ(OpenStore().GetInt("fresh"), 1);

    const std::vector<fs::path> aside = AsideFiles();
    // Still one after two opens: the fresh file must not be taken for a corrupt one.
    ASSERT_EQ(aside.size(), 1u);
    // Compared inside EXPECT_TRUE, so a failure does not print kilobytes of raw bytes.
    EXPECT_TRUE(ReadFile(aside[0]) == damagedBytes) << "the file set aside was changed";
    if (hadLog) {
      EXPECT_TRUE(ReadFile(aside[0].string() + "-wal") == damagedLog) << "the log was changed";
    }
    RemoveStore();
  }
}

TEST_F(KeyValueStoreFileTest, RepeatedCorruptionNeverReplacesAnEarlierAsideFile) {
  const std::vector<std::string> garbage = {"first garbage, not a database at all....",
                                            "second garbage, not a database either..."};
  for (const std::string& bytes : garbage) {
    // Each text is 40 characters long and followed by filler, so cutting at 40 below recovers it
    // exactly.
    WriteFile(StorePath(), bytes + std::string(4096, '#'));
    LogCapture log;
    EXPECT_TRUE(OpenStore().IsOpen());
    RemoveStore();
  }
  std::vector<std::string> kept;
  for (const fs::path& aside : AsideFiles())
    kept.push_back(ReadFile(aside).substr(0, 40));
  // Directory order is unspecified. Sorted, "first" comes before "second", which is the order of
  // the garbage list.
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, garbage);
}

// As root, file modes do not bind and these cases cannot be shown. CI runs them once more as an
// unprivileged user with QM_REQUIRE_FILE_MODES set, where skipping would hide them.
bool FileModesBind(const fs::path& locked, int accessMode) {
  // access returns 0 when the access is allowed, so a nonzero result means the mode really
  // restricts this user.
  return access(locked.c_str(), accessMode) != 0;
}
bool FileModesRequired() {
  return std::getenv("QM_REQUIRE_FILE_MODES") != nullptr;
}

TEST_F(KeyValueStoreFileTest, UnreadableFileIsKeptInPlaceAndReadAgainOnceReadable) {
  ASSERT_TRUE(OpenStore().SetInt("kept", 9));
  ASSERT_TRUE(OpenStore().Save());
  const std::string bytes = ReadFile(StorePath());
  // Write permission alone leaves the file in place but unreadable to its owner.
  fs::permissions(StorePath(), fs::perms::owner_write);
  if (!FileModesBind(StorePath(), R_OK)) {
    fs::permissions(StorePath(), fs::perms::owner_all);
    // Turns the skip into a failure in runs that promise an unprivileged user.
    ASSERT_FALSE(FileModesRequired()) << "file modes must bind in this run";
    GTEST_SKIP() << "file modes do not bind this user (root)";
  }
  {
    LogCapture log;
    KeyValueStore store = OpenStore();
    EXPECT_FALSE(store.IsOpen());
    // A store that failed to open still answers: reads give the default and writes return false.
    EXPECT_EQ(store.GetInt("kept", -1), -1);
    EXPECT_FALSE(store.SetInt("lost", 1));
    EXPECT_TRUE(log.Contains(LogLevel::Error, StorePath().string()));
    EXPECT_TRUE(log.Contains(LogLevel::Error, std::strerror(EACCES)));
  }
  // A file that cannot be read is not a corrupt one, so it must not be moved aside.
  EXPECT_TRUE(AsideFiles().empty());
  // Read permission has to be back before ReadFile can compare the contents.
  fs::permissions(StorePath(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_TRUE(ReadFile(StorePath()) == bytes) << "the file was changed";
  EXPECT_EQ(OpenStore().GetInt("kept"), 9);
}

// Expects a failed write that names the key in the log and keeps the value out of it.
void ExpectRefusedWrite(KeyValueStore& store, const LogCapture& log) {
  const std::string secret = "token-3f9a77c1";
  EXPECT_FALSE(store.SetString("Auth_Token", secret));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Auth_Token"));
  // The value may not appear in any captured line, whatever its level, since it stands for a login
  // token.
  for (const auto& line : log.Lines())
    EXPECT_EQ(line.text.find(secret), std::string::npos);
  EXPECT_FALSE(store.SetInt("Tutorial", 3));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "\"Tutorial\""));
}

// lockDirectory chooses what loses write permission: the directory around the store, or the
// database file.
struct ReadOnlyCase {
  const char* name;
  bool lockDirectory;
};

TEST_F(KeyValueStoreFileTest, ReadOnlyFileOrDirectoryRefusesWritesWithAnError) {
  for (const ReadOnlyCase& c :
       {ReadOnlyCase{"read-only file", false}, ReadOnlyCase{"read-only directory", true}}) {
    SCOPED_TRACE(c.name);
    RemoveStore();
    ASSERT_TRUE(OpenStore().SetInt("kept", 9));
    const fs::path locked = c.lockDirectory ? m_dir.Path() : StorePath();
    // The execute bit stays because a directory needs it for files inside to be reached. Without
    // write permission on the directory, SQLite cannot create its log and index files there.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    if (!FileModesBind(locked, W_OK)) {
      fs::permissions(locked, fs::perms::owner_all);
      ASSERT_FALSE(FileModesRequired()) << "file modes must bind in this run";
      GTEST_SKIP() << "file modes do not bind this user (root)";
    }
    {
      LogCapture log;
      KeyValueStore store = OpenStore();
      EXPECT_EQ(store.GetInt("kept"), 9) << "the file is still read";
      ExpectRefusedWrite(store, log);
    }
    EXPECT_TRUE(AsideFiles().empty());
    // Write permission must return before the next round, whose RemoveStore deletes files from
    // this directory.
    fs::permissions(locked, fs::perms::owner_all);
    EXPECT_EQ(OpenStore().GetInt("kept"), 9);
  }
}

// Another connection (a second instance, a backup tool) holds the write lock for a while.
class LockHolder {
 public:
  explicit LockHolder(const fs::path& path) {
    EXPECT_EQ(sqlite3_open(path.c_str(), &m_db), SQLITE_OK);
    // IMMEDIATE takes the write lock at once; a plain BEGIN would wait for the first write and
    // block nobody.
    EXPECT_EQ(sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  ~LockHolder() {
    // The release thread uses m_db, so it must finish before the connection closes. If it has
    // already committed, the COMMIT below finds no transaction and its error is ignored.
    if (m_release.joinable())
      m_release.join();
    sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(m_db);
  }
  void ReleaseAfter(std::chrono::milliseconds delay) {
    // Runs on a thread of its own, because the test's thread is by then waiting inside SetInt.
    m_release = std::thread([this, delay] {
      std::this_thread::sleep_for(delay);
      sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    });
  }

 private:
  sqlite3* m_db = nullptr;
  std::thread m_release;
};

TEST_F(KeyValueStoreFileTest, WriteWaitsForAShortTransactionOfAnotherConnection) {
  KeyValueStore store = OpenStore();
  ASSERT_TRUE(store.SetInt("before", 1));
  {
    LockHolder other(StorePath());
    other.ReleaseAfter(std::chrono::milliseconds(50));
    LogCapture log;
    EXPECT_TRUE(store.SetInt("during", 2));
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  }
  {
    // A lock held past the time-out still fails the write, with the key in the log.
    LockHolder other(StorePath());
    LogCapture log;
    // ReleaseAfter was not called, so the lock lasts until the block ends, and only the store's
    // own time-out can end the wait.
    EXPECT_FALSE(store.SetInt("blocked", 3));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"blocked\""));
  }
  KeyValueStore reopened = OpenStore();
  EXPECT_EQ(reopened.GetInt("during"), 2);
  EXPECT_FALSE(reopened.HasKey("blocked"));
  EXPECT_TRUE(reopened.SetInt("after", 4));
}

// Runs body in a child process; returns its exit status. body returns the status to exit with.
int RunInChild(const std::function<int()>& body) {
  // The child leaves through _exit, which skips exit handlers and does not flush output buffers
  // copied from the parent. Death by a signal maps to 128 plus its number, such as 137 for
  // SIGKILL, and so never looks like success.
  const pid_t pid = fork();
  if (pid == 0)
    _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST_F(KeyValueStoreFileTest, FullDiskRefusesTheWriteAndKeepsTheFile) {
  ASSERT_TRUE(OpenStore().SetInt("kept", 9));
  const fs::path path = StorePath();
  // A file size limit makes every write past it fail the way a full disk does, even for root.
  const int status = RunInChild([&path] {
    // By default this signal would kill the process at the limit. Ignored, it lets the write fail
    // with an error the store can handle.
    signal(SIGXFSZ, SIG_IGN);
    // The hard limit is lowered too, which an unprivileged process cannot undo, so this runs in a
    // child and leaves the test process alone. 64 KiB leaves room for the small store but not for
    // the 1 MiB value below.
    const rlimit limit{64 * 1024, 64 * 1024};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
      return 10;
    LogCapture log;
    KeyValueStore store = KeyValueStore::Open(path);
    const std::string secret = "token-" + std::string(1024 * 1024, 'z');
    if (store.SetString("Auth_Token", secret))
      return 1;
    if (!log.Contains(LogLevel::Error, "\"Auth_Token\""))
      return 2;
    for (const auto& line : log.Lines()) {
      // A short prefix of the value is enough, so a shortened copy in the log is caught too.
      if (line.text.find("token-zzzz") != std::string::npos)
        return 3;
    }
    // The failed write must not leave the connection stuck in a transaction or fill up the space
    // that remains.
    if (!store.SetInt("small", 1))
      return 4;
    return 0;
  });
  ASSERT_EQ(status, 0);

  LogCapture log;
  KeyValueStore store = OpenStore();
  EXPECT_EQ(store.GetInt("kept"), 9);
  EXPECT_EQ(store.GetInt("small"), 1);
  EXPECT_FALSE(store.HasKey("Auth_Token"));
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  EXPECT_TRUE(AsideFiles().empty());
}

// A pipe may deliver fewer bytes than asked for, so reading goes on until size is reached. End of
// file or an error gives false, even after part of the data.
bool ReadExactly(int fd, void* buffer, size_t size) {
  auto* bytes = static_cast<char*>(buffer);
  while (size > 0) {
    const ssize_t got = read(fd, bytes, size);
    if (got <= 0)
      return false;
    bytes += got;
    size -= static_cast<size_t>(got);
  }
  return true;
}

TEST_F(KeyValueStoreFileTest, WriterKilledMidLoopLeavesEveryCompletedWrite) {
  // Far more keys than can be written before the kill, so the child is stopped in mid-loop and
  // does not finish by itself.
  constexpr int32_t kLastKey = 1'000'000;
  constexpr int32_t kKillAfter = 300;
  const auto keyOf = [](int32_t i) { return "key" + std::to_string(i); };

  int progress[2];
  ASSERT_EQ(pipe(progress), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    close(progress[0]);
    KeyValueStore store = KeyValueStore::Open(StorePath());
    for (int32_t i = 0; i <= kLastKey; ++i) {
      if (!store.SetInt(keyOf(i), i))
        _exit(1);
      // An index is sent only after its SetInt has returned true, so each number in the pipe
      // vouches for a completed write.
      if (write(progress[1], &i, sizeof i) != sizeof i)
        _exit(2);
    }
    _exit(0);
  }
  // The parent's copy of the write end must be closed, or the drain after the kill would never
  // reach end of file.
  close(progress[1]);

  int32_t lastCompleted = -1;
  int32_t reported = 0;
  while (lastCompleted < kKillAfter && ReadExactly(progress[0], &reported, sizeof reported)) {
    lastCompleted = reported;
  }
  kill(pid, SIGKILL);
  int status = 0;
  // Waiting until the child is gone ensures that it sends no more numbers and holds no locks when
  // the store is reopened.
  waitpid(pid, &status, 0);
  // Writes that finished before the kill may still be in the pipe.
  while (ReadExactly(progress[0], &reported, sizeof reported))
    lastCompleted = reported;
  close(progress[0]);
  // Also fails if the child stopped early because of an error of its own.
  ASSERT_GE(lastCompleted, kKillAfter);

  LogCapture log;
  KeyValueStore store = OpenStore();
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  EXPECT_TRUE(AsideFiles().empty());
  // If the last number was 350, keys 0 to 350 must all be present, key 351 may be, and key 352
  // must not.
  for (int32_t i = 0; i <= lastCompleted; ++i) {
    ASSERT_EQ(store.GetInt(keyOf(i), -1), i) << "key " << i << " of " << lastCompleted;
  }
  // The write in flight may or may not have landed; nothing after it can have.
  EXPECT_FALSE(store.HasKey(keyOf(lastCompleted + 2)));
  EXPECT_TRUE(store.SetInt("after restart", 1));
}

}  // namespace
}  // namespace storage
