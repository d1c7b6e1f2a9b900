#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/app/ChildProcess.h"
#include "platform/storage/KeyValueStore.h"
#include "tests/devserver/DevServerProcess.h"

// The game's own peak resident memory over a whole run against a local devserver, the game a
// child process of its own read back by wait4 as it exits: headless, and in the window drawn
// by the software renderer under SDL's dummy video driver. The run is a player's session: into
// the play scene, the first city built house by house to the end, the congratulation, every
// tab, slot spins that pay coins, spins and a shield, an attack and a raid on a second
// player's city. Targets: 60 MB headless, 150 MB in the window.
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr int kTimeLimitSeconds = 300;

std::string ReadText(const fs::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The session's steps; `stars` is the player's star count before it, one more per house level.
std::string Session(int stars) {
  const std::string city = "0_MyCity";
  std::string script =
      "wait-scene Game\n"
      "wait-object " +
      city +
      "/GoMapButton\n"
      "tap " +
      city +
      "/GoMapButton\n"
      "tap Content/0_CityButton\n"
      "wait-object " +
      city +
      "/Lands\n"
      "frames 30\n";
  for (int land = 0; land < 5; ++land) {
    const std::string path = city + "/Lands/Land" + std::to_string(land);
    for (int level = 0; level < 4; ++level) {
      script += "tap " + path + "/Ground\ntap " + path + "/Functions/LevelUp\n" +
                "wait-text Stars/Amount " + std::to_string(++stars) + "\n";
    }
  }
  script +=
      "tap RateGivingPopup/Box/OkButton\n"
      "wait-object AlertPopup/Box/ConfirmButton\n"
      "tap AlertPopup/Box/ConfirmButton\n"
      "wait-gone " +
      city +
      "/Lands\n"
      "frames 60\n";
  for (const char* tab : {"Shop", "Friend", "Settings", "Map", "Slot"})
    script += std::string("tap TabBar/") + tab + "\nframes 60\n";
  for (int spin = 0; spin < 4; ++spin)
    script += "tap SlotPage/SpinButton\nframes 240\n";
  const std::string leave =
      "tap FriendCity/BottomConfirmButton\n"
      "wait-gone FriendCity/BottomConfirmButton\n"
      "frames 180\n";
  script +=
      "tap SlotPage/SpinButton\n"
      "wait-object FriendCity/UserDataGroup\n"
      "tap Land2/Functions/Action\n"
      "wait-object FriendCity/BottomConfirmButton\n" +
      leave +
      "tap SlotPage/SpinButton\n"
      "wait-object FriendCity/RaidShow/Dig0\n"
      "tap Land0/Functions/Action\nframes 10\n"
      "tap Land2/Functions/Action\nframes 10\n"
      "tap Land4/Functions/Action\n"
      "wait-object FriendCity/BottomConfirmButton\n" +
      leave + "wait-delivered\n";
  return script;
}

struct World {
  devserver::testing::DevServerProcess server;
  fs::path work = fs::temp_directory_path() / ("qm-peak-" + std::to_string(::getpid()));
  std::string uid;
  std::string victim;
  std::string error;

  World() {
    fs::remove_all(work);
    fs::create_directories(work);
    std::ofstream(work / "overlay.json") << server.Overlay().dump();
    auto reply = server.Admin().Send("PUT", "/admin/remote-config", R"({"login_menu_type":"B"})",
                                     {"Content-Type: application/json"});
    if (reply.status != 200)
      error = "the devserver refused the remote configuration";
  }
  ~World() { fs::remove_all(work); }

  Json Admin(const std::string& action, const Json& body) {
    auto reply = server.Admin().Send("POST", "/admin/game/" + action, body.dump(),
                                     {"Content-Type: application/json"});
    if (reply.status != 200 && error.empty())
      error = action + ": " + reply.body;
    return Json::parse(reply.body, nullptr, false);
  }
  void AsPlayer(const std::string& idToken, const std::string& route) {
    auto reply = server.Client().Send("POST", "/api/v1" + route, "", {"id-token: " + idToken});
    if (reply.status != 200 && error.empty())
      error = route + ": " + reply.body;
  }

  bench::ChildProcess::Result Play(const std::string& script, bool window) {
    std::ofstream(work / "script") << script;
    std::vector<std::string> args = {QM_QUILLMERE,
                                     "--script",
                                     (work / "script").string(),
                                     "--time-limit",
                                     std::to_string(kTimeLimitSeconds),
                                     "--content",
                                     QM_CONTENT_DIR,
                                     "--settings",
                                     (work / "overlay.json").string(),
                                     "--data-dir",
                                     (work / "data").string()};
    if (!window)
      args.insert(args.begin() + 1, "--headless");
    return bench::ChildProcess::Run(
        args, {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "LANG=en_US.UTF-8"}, work / "out",
        work / "log");
  }

  // A guest of the game's own, its server player made as the tutorial would, today's reward
  // signed and the starter offer bought, so no opening pop-up stands in front; and a second
  // player with a built city that the attack and the raid find.
  void MakePlayers() {
    fs::remove_all(work / "data");
    if (Play("wait-scene Game\nwait-delivered\n", false).exitStatus != 0) {
      error = "the first start did not reach the play scene: " + ReadText(work / "log");
      return;
    }
    const Json session = Json::parse(ReadText(work / "data" / "identity-session.json"));
    uid = session.at("account").at("uid");
    const Json minted = Json::parse(server.Admin()
                                        .Send("POST", "/admin/identity/token",
                                              Json{{"uid", uid}, {"expiresInSec", 600}}.dump(),
                                              {"Content-Type: application/json"})
                                        .body);
    const std::string token = minted.at("idToken");
    AsPlayer(token, "/player");
    AsPlayer(token, "/daily/sign");
    storage::KeyValueStore device =
        storage::KeyValueStore::Open(work / "data" / storage::KeyValueStore::kFileName);
    if (!device.SetInt("StarterKitCount", 1) || !device.Save())
      error = "the device store could not be written";

    const auto other = server.SignUpAnonymous();
    AsPlayer(other.idToken, "/player");
    victim = other.uid;
  }

  // Both players as before the session: the guest in the first city with nothing built, the
  // other with five houses at the top level; its next spins pay, then attack, then raid.
  int ResetPlayers() {
    Json lands = Json::array();
    for (int i = 0; i < 5; ++i)
      lands.push_back({{"landId", i}, {"buildingId", i + 1}, {"level", 4}, {"completed", true}});
    Admin("set-player", {{"uid", victim}, {"name", "Blake"}, {"shields", 0}, {"lands", lands}});
    const Json player = Admin("set-player", {{"uid", uid},
                                             {"coins", 2000000},
                                             {"energy", 50},
                                             {"cityLevel", 1},
                                             {"pendingAction", ""},
                                             {"lands", Json::array()}});
    Admin("pin-attack-target", {{"uid", uid}, {"target", victim}});
    Admin("force-spins",
          {{"uid", uid},
           {"replace", true},
           {"results", {"Coin", "Energy", "TwoCoinBag", "Defense", "Attack", "Raid"}}});
    return player.value("starCount", 0);
  }
};

// Argument 0: headless; 1: the window.
void BM_PeakMemoryOfAWholeSession(benchmark::State& state) {
  const bool window = state.range(0) == 1;
  World world;
  if (world.error.empty())
    world.MakePlayers();
  if (!world.error.empty()) {
    state.SkipWithError(world.error.c_str());
    return;
  }
  bench::ChildProcess::Result run;
  for (auto _ : state) {
    const int stars = world.ResetPlayers();
    run = world.Play(Session(stars), window);
    if (run.exitStatus != 0 || !world.error.empty()) {
      const std::string log = ReadText(world.work / "log");
      state.SkipWithError((world.error + run.error + " the session stopped: " +
                           log.substr(log.size() > 600 ? log.size() - 600 : 0))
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
BENCHMARK(BM_PeakMemoryOfAWholeSession)
    ->ArgName("window")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
