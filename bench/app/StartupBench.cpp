#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "bench/app/ChildProcess.h"
#include "bench/app/GameCommand.h"
#include "tests/devserver/DevServerProcess.h"

// From process start to the first frame of the play scene: a new guest of the sign-in group
// that enters by itself, each iteration a fresh process on a fresh data directory, against a
// local devserver over TLS. The run's own report splits the time into our own work, the
// server round trips and the waits the game imposes on itself (paced loops, timed waits,
// animations); each is a counter in milliseconds. Own time counts from the moment the process
// was made, the dynamic loader's mapping and binding of the libraries (loader_ms) included;
// own_cpu_ms is its CPU time, the figure to read on a loaded machine, where wall time also
// holds the waits for a processor. cpu_ms is the child's CPU time on all its threads to its exit, a
// check on the split: work of other threads while the main one idles is counted as waiting, not as
// own time. Target: own time at most 100 ms.
namespace {

namespace fs = std::filesystem;

struct Timing {
  double totalMs = 0, ownMs = 0, roundTripMs = 0, imposedWaitMs = 0, requests = 0, loaderMs = 0;
  double cpuMs = 0, ownCpuMs = 0;

  void Add(const Timing& other) {
    totalMs += other.totalMs;
    ownMs += other.ownMs;
    roundTripMs += other.roundTripMs;
    imposedWaitMs += other.imposedWaitMs;
    requests += other.requests;
    loaderMs += other.loaderMs;
    cpuMs += other.cpuMs;
    ownCpuMs += other.ownCpuMs;
  }
};

bool ParseReport(const std::string& output, Timing& timing) {
  static const std::regex line(
      R"(timing: \d+ frames, (\d+) ms since the process started: own (\d+) ms \(CPU (\d+) ms\), )"
      R"(round trips )"
      R"((\d+) ms \((\d+) requests\), imposed waits (\d+) ms; of own, loading the program )"
      R"((\d+) ms)");
  std::smatch match;
  if (!std::regex_search(output, match, line))
    return false;
  timing.totalMs = std::stod(match[1]);
  timing.ownMs = std::stod(match[2]);
  timing.ownCpuMs = std::stod(match[3]);
  timing.roundTripMs = std::stod(match[4]);
  timing.requests = std::stod(match[5]);
  timing.imposedWaitMs = std::stod(match[6]);
  timing.loaderMs = std::stod(match[7]);
  return true;
}

std::string ReadText(const fs::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Argument 0: headless (nothing drawn, as whole-run tests play); 1: the window, drawn by the
// software renderer under SDL's dummy video driver.
void BM_StartupToTheFirstGameFrame(benchmark::State& state) {
  const bool window = state.range(0) == 1;
  devserver::testing::DevServerProcess server;
  auto reply = server.Admin().Send("PUT", "/admin/remote-config", R"({"login_menu_type":"B"})",
                                   {"Content-Type: application/json"});
  if (reply.status != 200) {
    state.SkipWithError("the devserver refused the remote configuration");
    return;
  }
  const fs::path work = fs::temp_directory_path() / ("qm-startup-" + std::to_string(::getpid()));
  fs::create_directories(work);
  std::ofstream(work / "overlay.json") << server.Overlay().dump();
  std::ofstream(work / "script") << "wait-scene Game\nframes 1\n";
  Timing sum;
  int runs = 0;
  for (auto _ : state) {
    fs::remove_all(work / "data");
    bench::GameCommand game;
    game.script = work / "script";
    game.settings = work / "overlay.json";
    game.dataDir = work / "data";
    game.window = window;
    game.reportTiming = true;
    const bench::ChildProcess::Result run = bench::ChildProcess::Run(
        game.Arguments(), {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}, work / "out",
        work / "log");
    Timing timing;
    if (run.exitStatus != 0 || !ParseReport(ReadText(work / "out"), timing)) {
      state.SkipWithError(
          ("the game did not reach the play scene (see its log) " + run.error).c_str());
      break;
    }
    timing.cpuMs = run.cpuMs;
    state.SetIterationTime(timing.totalMs / 1000.0);
    sum.Add(timing);
    ++runs;
  }
  fs::remove_all(work);
  if (runs == 0)
    return;
  state.counters["total_ms"] = sum.totalMs / runs;
  state.counters["own_ms"] = sum.ownMs / runs;
  state.counters["round_trips_ms"] = sum.roundTripMs / runs;
  state.counters["imposed_waits_ms"] = sum.imposedWaitMs / runs;
  state.counters["requests"] = sum.requests / runs;
  state.counters["loader_ms"] = sum.loaderMs / runs;
  state.counters["own_cpu_ms"] = sum.ownCpuMs / runs;
  state.counters["cpu_ms"] = sum.cpuMs / runs;
}
BENCHMARK(BM_StartupToTheFirstGameFrame)
    ->ArgName("window")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
