#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "tests/devserver/DevServerProcess.h"

// From process start to the first frame of the play scene: a new guest of the sign-in group
// that enters by itself, each iteration a fresh process on a fresh data directory, against a
// local devserver over TLS. The run's own report splits the time into our own work, the
// server round trips and the waits the game imposes on itself (paced loops, timed waits,
// animations); each is a counter in milliseconds.
namespace {

namespace fs = std::filesystem;

struct Timing {
  double totalMs = 0, ownMs = 0, roundTripMs = 0, imposedWaitMs = 0, requests = 0;
};

bool ParseReport(const std::string& output, Timing& timing) {
  static const std::regex line(
      R"(timing: \d+ frames, (\d+) ms since the process started: own (\d+) ms, round trips )"
      R"((\d+) ms \((\d+) requests\), imposed waits (\d+) ms)");
  std::smatch match;
  if (!std::regex_search(output, match, line))
    return false;
  timing = {std::stod(match[1]), std::stod(match[2]), std::stod(match[3]), std::stod(match[5]),
            std::stod(match[4])};
  return true;
}

std::string ReadText(const fs::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

void BM_StartupToTheFirstGameFrame(benchmark::State& state) {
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
    const std::string command =
        std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \"") + QM_QUILLMERE +
        "\" --headless --script \"" + (work / "script").string() +
        "\" --time-limit 60 --report-timing --content \"" + QM_CONTENT_DIR + "\" --settings \"" +
        (work / "overlay.json").string() + "\" --data-dir \"" + (work / "data").string() +
        "\" > \"" + (work / "out").string() + "\" 2> \"" + (work / "log").string() + "\"";
    Timing timing;
    if (std::system(command.c_str()) != 0 || !ParseReport(ReadText(work / "out"), timing)) {
      state.SkipWithError("the game did not reach the play scene (see its log)");
      break;
    }
    state.SetIterationTime(timing.totalMs / 1000.0);
    sum.totalMs += timing.totalMs;
    sum.ownMs += timing.ownMs;
    sum.roundTripMs += timing.roundTripMs;
    sum.imposedWaitMs += timing.imposedWaitMs;
    sum.requests += timing.requests;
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
}
BENCHMARK(BM_StartupToTheFirstGameFrame)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
