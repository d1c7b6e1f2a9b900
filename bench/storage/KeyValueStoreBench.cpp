// Store writes per second on a file store. Each set is a synced commit, so these numbers are
// bounded by the disk's sync latency rather than by SQLite.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "platform/storage/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;

// A store in a fresh temporary directory, removed afterwards.
class BenchStore {
 public:
  BenchStore() {
    std::string pattern = (fs::temp_directory_path() / "qm-storage-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr)
      m_dir = pattern;
    m_store.emplace(storage::KeyValueStore::Open(m_dir / storage::KeyValueStore::kFileName));
  }
  ~BenchStore() {
    m_store.reset();
    std::error_code error;
    fs::remove_all(m_dir, error);
  }
  storage::KeyValueStore& Store() { return *m_store; }

 private:
  fs::path m_dir;
  std::optional<storage::KeyValueStore> m_store;
};

// Rewrites a working set of keys, as the game does with its handful of settings.
void BM_SetInt(benchmark::State& state) {
  BenchStore bench;
  const int keyCount = static_cast<int>(state.range(0));
  int32_t i = 0;
  for (auto _ : state) {
    const std::string key = "key" + std::to_string(i % keyCount);
    if (!bench.Store().SetInt(key, i))
      state.SkipWithError("SetInt failed");
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetInt)->Arg(16)->Arg(1024)->UseRealTime();

// Each write changes the value: SQLite skips rewriting an unchanged row, and with it the sync.
void BM_SetString(benchmark::State& state) {
  BenchStore bench;
  std::string value(static_cast<size_t>(state.range(0)), 'v');
  int32_t i = 0;
  for (auto _ : state) {
    const std::string key = "key" + std::to_string(i % 16);
    value[static_cast<size_t>(i) % value.size()] = static_cast<char>('a' + i % 26);
    if (!bench.Store().SetString(key, value))
      state.SkipWithError("SetString failed");
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SetString)->Arg(16)->Arg(4096)->UseRealTime();

void BM_GetInt(benchmark::State& state) {
  BenchStore bench;
  bench.Store().SetInt("key", 1);
  for (auto _ : state)
    benchmark::DoNotOptimize(bench.Store().GetInt("key"));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetInt);

// Save with the log already folded: what a caller pays for calling it often.
void BM_SaveWithNothingToFold(benchmark::State& state) {
  BenchStore bench;
  bench.Store().SetInt("key", 1);
  bench.Store().Save();
  for (auto _ : state)
    benchmark::DoNotOptimize(bench.Store().Save());
}
BENCHMARK(BM_SaveWithNothingToFold);

}  // namespace

BENCHMARK_MAIN();
