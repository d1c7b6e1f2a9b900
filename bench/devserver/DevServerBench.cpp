// Spins per second that one devserver answers over HTTPS on loopback, with 32 clients at once
// (each its own connection and account), as the load test drives it; and the time a start on a
// kept data directory takes (its keys are loaded, not generated again): a few milliseconds.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <stdexcept>

#include "devserver/server/Crypto.h"
#include "devserver/server/DevServer.h"
#include "tests/devserver/DevServerProcess.h"

namespace {

using devserver::testing::DevServerProcess;
using devserver::testing::HttpsClient;

DevServerProcess& Server() {
  static DevServerProcess server({"--seed", "3"});
  return server;
}

// A signed-up account with a player and energy enough for any run.
std::string PreparedToken(const DevServerProcess& server) {
  auto account = server.SignUpAnonymous();
  auto client = server.Client();
  if (client.Post("/api/v1/player", "", {"id-token: " + account.idToken}).status != 200) {
    throw std::runtime_error("cannot create the player");
  }
  auto set = server.Admin().PostJson("/admin/game/set-player",
                                     {{"uid", account.uid}, {"energy", 100'000'000}});
  if (set.status != 200)
    throw std::runtime_error("cannot set the energy");
  return account.idToken;
}

void BM_SpinsWithConcurrentClients(benchmark::State& state) {
  auto& server = Server();
  std::string token = PreparedToken(server);
  HttpsClient client = server.Client();
  std::vector<std::string> headers = {"id-token: " + token, "Content-Type: application/json"};
  int64_t failures = 0;
  for (auto _ : state) {
    auto reply = client.Send("POST", "/api/v1/spin", R"({"multiplySpin":1})", headers);
    if (reply.curlCode != 0 || reply.status != 200)
      ++failures;
    benchmark::DoNotOptimize(reply.body.data());
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["failures"] = benchmark::Counter(static_cast<double>(failures));
}
BENCHMARK(BM_SpinsWithConcurrentClients)->Threads(32)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_SpinsWithConcurrentClients)->Threads(1)->UseRealTime()->MinTime(2.0);

void BM_StartOnAKeptDataDirectory(benchmark::State& state) {
  devserver::DevServer::Options options;
  options.dataDir = std::filesystem::temp_directory_path() /
                    ("qm-bench-start-" + devserver::Crypto::RandomHex(6));
  options.passwordIterations = 1000;
  options.tablesDir = std::filesystem::path(QM_SOURCE_DIR) / "content/tables";
  {
    devserver::DevServer first(options);  // makes the keys and databases
  }
  for (auto _ : state) {
    devserver::DevServer server(options);
    server.Start();
    server.Stop();
  }
  std::filesystem::remove_all(options.dataDir);
}
BENCHMARK(BM_StartOnAKeptDataDirectory)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
