#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "bench/app/ChildProcess.h"
#include "bench/app/GameCommand.h"
#include "tests/devserver/DevServerProcess.h"

// The game's own peak resident memory over the whole game against a local devserver, the game a
// child process of its own read back by wait4 as it exits: headless, and in the window drawn by
// the software renderer under SDL's dummy video driver. The run is the whole-game script from a
// fresh install (content/scripts/playthrough.play): the tutorial, the slot's attacks and raid on a
// second player, a restart (the same process image again, so the peak covers both starts), the
// daily sign, the mail, a wheel, a scratch card, a purchase, a name change, the first city built
// to its end and an achievement. Targets: 60 MB headless, 150 MB in the window.
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// The script's own bound is far above a loaded machine's run of it.
constexpr int kTimeLimitSeconds = 900;

std::string ReadText(const fs::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// A devserver of the run's own, whose guests sign in by themselves; a fresh data folder.
struct World {
  devserver::testing::DevServerProcess server;
  fs::path work = fs::temp_directory_path() / ("qm-peak-" + std::to_string(::getpid()));
  std::string error;

  World() {
    fs::remove_all(work);
    fs::create_directories(work);
    std::ofstream(work / "overlay.json") << server.Overlay().dump();
    auto reply =
        server.Admin().Send("PUT", "/admin/remote-config", Json{{"login_menu_type", "B"}}.dump(),
                            {"Content-Type: application/json"});
    if (reply.status != 200)
      error = "the devserver refused the remote configuration";
  }
  ~World() { fs::remove_all(work); }

  bench::ChildProcess::Result Play(bool window) {
    fs::remove_all(work / "data");
    bench::GameCommand game;
    game.script = fs::path(QM_CONTENT_DIR) / "scripts" / "playthrough.play";
    game.settings = work / "overlay.json";
    game.dataDir = work / "data";
    game.timeLimitSeconds = kTimeLimitSeconds;
    game.window = window;
    return bench::ChildProcess::Run(
        game.Arguments(), {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "LANG=en_US.UTF-8"},
        work / "out", work / "log");
  }
};

// Argument 0: headless; 1: the window.
void BM_PeakMemoryOfTheWholeGame(benchmark::State& state) {
  const bool window = state.range(0) == 1;
  World world;
  if (!world.error.empty()) {
    state.SkipWithError(world.error.c_str());
    return;
  }
  bench::ChildProcess::Result run;
  for (auto _ : state) {
    run = world.Play(window);
    if (run.exitStatus != 0) {
      const std::string log = ReadText(world.work / "log");
      state.SkipWithError(
          (run.error + " the run stopped: " + log.substr(log.size() > 600 ? log.size() - 600 : 0))
              .c_str());
      return;
    }
    state.SetIterationTime(run.wallMs / 1000.0);
  }
  state.counters["peak_rss_mb"] = run.peakRssMb;
  state.counters["target_mb"] = window ? 150 : 60;
  state.counters["spawner_peak_mb"] = bench::ChildProcess::SpawnerPeakMb();
  state.counters["cpu_s"] = run.cpuMs / 1000.0;
}
BENCHMARK(BM_PeakMemoryOfTheWholeGame)
    ->ArgName("window")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
