#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/TestRuntime.h"
#include "platform/net/FakeTransport.h"
#include "src/framework/EventModule.h"
#include "src/framework/GameTime.h"
#include "src/network/GameDataModule.h"
#include "src/network/NetworkModule.h"
#include "tests/network/gamedata/RecordingGameDataHost.h"

namespace game::testing_gamedata {

struct TableHolder;

// One bus announcement as a test sees it.
struct Heard {
  EventType type;
  enum class Arg { Empty, True, False, Other } arg;
  bool operator==(const Heard&) const = default;
};

// The model on a fake transport, a manual device clock and its own bus; every announcement
// of the data events is recorded.
class GameDataFixture : public ::testing::Test {
 protected:
  static constexpr int64_t kDeviceStartMs = 1'700'000'000'000;

  GameDataFixture();
  ~GameDataFixture() override;

  // Answers the request at `index` (sending order) and lets the answer complete.
  void Answer(size_t index, long status, std::string body);
  void AnswerNull(size_t index) { Answer(index, 200, "null"); }
  void Fail(size_t index) { Answer(index, 500, "{}"); }
  // Answers a batch call: one (code, body) per queued read, in order.
  void AnswerBatch(size_t index, const std::vector<std::pair<int, std::string>>& entries);
  void Pump();

  const net::HttpRequest& Sent(size_t index) const { return fake->Request(index); }
  // The route after "/api/v1" of the request at `index`.
  std::string Route(size_t index) const;
  size_t SentCount() const { return fake->Count(); }

  // The server's clock runs `offsetSec` ahead of the device from now on.
  void ShiftServerClock(int64_t offsetSec);
  void AdvanceDeviceMs(int64_t ms);

  // Loads the four tables the model reads (CSV texts with their three header lines).
  struct TableTexts {
    std::string portraits, cityBuilding, iapProduct, productInShop;
  };
  void LoadTables(const TableTexts& texts);

  std::vector<Heard> HeardOf(EventType type) const;
  void ClearHeard() { heard.clear(); }

  engine::TestRuntime runtime;
  std::shared_ptr<net::FakeTransport> fake = std::make_shared<net::FakeTransport>();
  GameTime gameTime;
  EventModule events;
  std::shared_ptr<RecordingGameDataHost> host = std::make_shared<RecordingGameDataHost>();
  std::unique_ptr<NetworkModule> network;
  std::unique_ptr<GameDataModule> model;
  std::vector<Heard> heard;
  std::unique_ptr<TableHolder> tables;
  // The last LeaderboardDataArgs / DailyLoginRewardArgs seen are kept by the tests that need
  // them through their own subscriptions.
};

std::string Quoted(const std::string& text);

}  // namespace game::testing_gamedata
