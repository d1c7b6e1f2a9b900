// Bounded load on loopback: 32 clients spin and build on 8 shared accounts for 10 s. Every
// request must succeed and each account's coins must equal its start plus every spin's payout
// minus every build's table price: a lost or doubled update breaks the sum.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "tests/devserver/DevServerProcess.h"

namespace devserver::testing {
namespace {

// The client number c is split by these two: c / 4 picks the account and c % 4 the role, so client
// 9 works on account 2 as its second client, and 8 * 4 gives 32 threads.
constexpr int kAccounts = 8;
constexpr int kClientsPerAccount = 4;
constexpr auto kDuration = std::chrono::seconds(10);
// Stops a client's loop even when time remains; whichever of this count and the deadline comes
// first ends it.
constexpr int kMaxRequestsPerClient = 4000;

// One building of a city; price[n] is the cost of the step from level n to level n + 1.
struct HouseRow {
  int buildingId = 0;
  int64_t price[4] = {};
};

// The city table read straight from the content, independently of the game's own reader.
std::map<int, std::vector<HouseRow>> ReadHouses() {
  // A file that cannot be opened gives an empty map, which the test's check on houses turns into a
  // failure.
  std::ifstream in(std::string(QM_SOURCE_DIR) + "/content/tables/city_building.csv");
  std::map<int, std::vector<HouseRow>> houses;
  std::string line;
  // The condition does the work: it reads and drops three header lines, or stops early when the
  // file is shorter.
  for (int header = 0; header < 3 && std::getline(in, line); ++header) {
  }
  while (std::getline(in, line)) {
    std::stringstream cells(line);
    std::vector<int64_t> values;
    for (std::string cell; std::getline(cells, cell, ',');)
      values.push_back(std::stoll(cell));
    // A blank line gives no values and is skipped here, like any row too short to hold the last
    // price in column 7.
    if (values.size() < 8)
      continue;
    HouseRow row{static_cast<int>(values[2]), {values[4], values[5], values[6], values[7]}};
    // Rows keep their file order within a city, and CityModel::Next depends on it: a row's
    // position in this vector is taken as its landId.
    houses[static_cast<int>(values[1])].push_back(row);
  }
  return houses;
}

// What one account should end up with, shared by its four clients. The atomics let them add
// without a lock. They also make the struct impossible to move, which is why the test keeps each
// ledger behind a unique_ptr.
struct AccountLedger {
  TestAccount account;
  int64_t startCoins = 0;
  std::atomic<int64_t> spinPayouts{0};
  std::atomic<int64_t> buildPrices{0};
  std::atomic<int> spins{0};
  std::atomic<int> builds{0};
};

// Client threads record errors here under the mutex. The test reads the vector without locking it,
// which is sound only because all threads have been joined by then.
struct Failure {
  std::mutex mutex;
  std::vector<std::string> messages;
  void Add(const std::string& message) {
    std::lock_guard lock(mutex);
    if (messages.size() < 20)
      messages.push_back(message);
  }
};

// The builder's view of its own city: only its builds change lands, so it always knows the
// level to send and the price the table asks for.
class CityModel {
 public:
  // The table is held by reference, so the map must outlive the model.
  CityModel(const std::map<int, std::vector<HouseRow>>& houses, const nlohmann::json& player)
      : m_houses(houses) {
    Update(player);
  }
  // Takes over the server's answer instead of counting levels up locally, so Next works from
  // whatever cityLevel and lands were last reported.
  void Update(const nlohmann::json& player) {
    m_cityLevel = player["city"]["cityLevel"];
    // Without this, a land that the new reply does not list would keep its old level.
    m_levels.clear();
    for (const auto& land : player["city"]["land"])
      m_levels[land["landId"]] = land["level"];
  }
  // The next step: (landId, level, price); landId -1 when nothing is left to build.
  std::tuple<int, int, int64_t, int> Next() const {
    auto rows = m_houses.find(m_cityLevel);
    if (rows == m_houses.end())
      return {-1, 0, 0, 0};
    // Picks the lowest landId still under level 4. With land 0 at level 4 and land 1 at level 2 it
    // returns land 1, level 2 and price[2]. A land absent from the reply counts as level 0.
    for (int landId = 0; landId < static_cast<int>(rows->second.size()); ++landId) {
      auto level = m_levels.count(landId) ? m_levels.at(landId) : 0;
      if (level < 4) {
        const auto& row = rows->second[static_cast<size_t>(landId)];
        return {landId, level, row.price[level], row.buildingId};
      }
    }
    return {-1, 0, 0, 0};
  }

 private:
  const std::map<int, std::vector<HouseRow>>& m_houses;
  int m_cityLevel = 1;
  std::map<int, int> m_levels;
};

// The phases must not overlap: accounts are made and funded, the threads run, and sums are
// compared only after the joins, when no client can still move a balance.
TEST(LoadTest, ConcurrentSpinsAndBuildsKeepBalancesConsistent) {
  DevServerProcess server({"--seed", "7"});
  auto admin = server.Admin();
  auto houses = ReadHouses();
  ASSERT_FALSE(houses.empty());

  std::vector<std::unique_ptr<AccountLedger>> ledgers;
  for (int a = 0; a < kAccounts; ++a) {
    auto ledger = std::make_unique<AccountLedger>();
    ledger->account = server.SignUpAnonymous();
    auto client = server.Client();
    ASSERT_EQ(client.Post("/api/v1/player", "", {"id-token: " + ledger->account.idToken}).status,
              200);
    // Plenty of coins and energy so no request fails for want of them; energy above the cap
    // does not recover, so only spins move it.
    auto set = admin.PostJson(
        "/admin/game/set-player",
        {{"uid", ledger->account.uid}, {"coins", int64_t{10'000'000'000}}, {"energy", 1'000'000}});
    ASSERT_EQ(set.status, 200) << set.body;
    ledger->startCoins = set.Json()["coinCount"];
    ledgers.push_back(std::move(ledger));
  }

  Failure failure;
  std::atomic<int> requests{0};
  auto deadline = std::chrono::steady_clock::now() + kDuration;
  std::vector<std::thread> clients;
  for (int c = 0; c < kAccounts * kClientsPerAccount; ++c) {
    // c is captured by value because the loop changes it while the thread runs. The rest is
    // captured by reference and outlives the threads, which are joined below.
    clients.emplace_back([&, c] {
      AccountLedger& ledger = *ledgers[static_cast<size_t>(c / kClientsPerAccount)];
      bool builder = c % kClientsPerAccount == 0;
      auto client = server.Client();
      std::vector<std::string> token = {"id-token: " + ledger.account.idToken,
                                        "Content-Type: application/json"};
      // Stays empty for the three spinning clients, which never enter the branch that dereferences
      // it.
      std::optional<CityModel> city;
      if (builder)
        city.emplace(houses, client.Get("/api/v1/player", token).Json());
      for (int i = 0; i < kMaxRequestsPerClient && std::chrono::steady_clock::now() < deadline;
           ++i) {
        ++requests;
        if (builder && i % 2 == 1) {
          auto [landId, level, price, buildingId] = city->Next();
          if (landId < 0)
            continue;
          nlohmann::json body = {{"landId", landId}, {"level", level}};
          // The building is named only on the step that starts a land; later steps send just the
          // land and its level.
          if (level == 0)
            body["buildingId"] = buildingId;
          auto reply = client.Send("POST", "/api/v1/build", body.dump(), token);
          if (reply.curlCode != 0 || reply.status != 200) {
            failure.Add("build " + std::to_string(reply.status) + " " + reply.body);
            continue;
          }
          ledger.buildPrices += price;
          ++ledger.builds;
          // Must follow each successful build, or Next would offer the same step again.
          city->Update(reply.Json());
          continue;
        }
        auto reply = client.Send("POST", "/api/v1/spin", R"({"multiplySpin":1})", token);
        if (reply.curlCode != 0 || reply.status != 200) {
          failure.Add("spin " + std::to_string(reply.curlCode) + "/" +
                      std::to_string(reply.status) + " " + reply.body);
          continue;
        }
        ledger.spinPayouts += reply.Json()["spinResult"]["CoinAmmount"].get<int64_t>();
        ++ledger.spins;
      }
    });
  }
  for (auto& thread : clients)
    thread.join();

  // front() is reached only when the expectation fails, so it is not called on an empty vector.
  EXPECT_TRUE(failure.messages.empty()) << failure.messages.front();
  EXPECT_GT(requests.load(), kAccounts * kClientsPerAccount);
  ::testing::Test::RecordProperty("requests", requests.load());
  auto client = server.Client();
  for (const auto& ledger : ledgers) {
    auto player = client.Get("/api/v1/player", {"id-token: " + ledger->account.idToken}).Json();
    EXPECT_GT(ledger->spins.load(), 0);
    EXPECT_GT(ledger->builds.load(), 0);
    EXPECT_EQ(player["coinCount"].get<int64_t>(),
              ledger->startCoins + ledger->spinPayouts.load() - ledger->buildPrices.load())
        << ledger->spins << " spins, " << ledger->builds << " builds";
    // An upper bound, because the ledger keeps no energy gains: the formula takes one per spin and
    // allows ten back, so 100 spins permit at most 1,000,900.
    EXPECT_LE(player["energyCount"].get<int64_t>(),
              1'000'000 - ledger->spins.load() + 10 * ledger->spins.load());
  }
}

}  // namespace
}  // namespace devserver::testing
