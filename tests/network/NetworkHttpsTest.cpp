/*
 * Sends NetworkModule's requests over real TLS connections to a loopback server and checks what
 * arrives there and what the callbacks get back. One server lives for the whole suite. Its
 * handlers run on server threads and share the static request log and batch mode with the tests
 * under one mutex. A test builds a module with MakeModule, sends, then calls RunUntil, which
 * alternates socket waits with game frames until the callbacks have run.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/TestRuntime.h"
#include "platform/net/HttpClient.h"
#include "src/framework/GameTime.h"
#include "src/network/NetworkModule.h"
#include "src/network/schemas/BuildWithoutIdSchema.h"
#include "tests/platform/net/support/TestTlsServer.h"

namespace game {
namespace {

constexpr int64_t kServerClockMs = 1900000000000;

// What the server saw of one request. The has-flags are kept beside the value because
// get_header_value gives an empty string for a missing header, so the token text alone could not
// tell an absent header from an empty one.
struct SeenRequest {
  std::string path;
  bool hasToken;
  std::string token;
  bool hasContentType;
  bool hasExpect;
};

// A game server on loopback with a key made for this run.
class NetworkHttpsTest : public testing::Test {
 protected:
  // Runs once, before the first test. Routes are registered before Start, so no request can meet a
  // half-built server.
  static void SetUpTestSuite() {
    keys = new testing_net::TestKeyPair();
    otherKeys = new testing_net::TestKeyPair();
    server = new testing_net::TestTlsServer(*keys);
    auto& http = server->Http();
    // Runs after the route's own handler. The check keeps a time that the route has already set,
    // which /fail depends on.
    http.set_post_routing_handler([](const httplib::Request&, httplib::Response& response) {
      if (!response.has_header("x-quillmere-response-timestamp")) {
        response.set_header("x-quillmere-response-timestamp", std::to_string(kServerClockMs));
      }
    });
    // Handlers copy this lambda because the local is gone once set-up returns. It needs no
    // capture: the mutex and the log are static.
    auto record = [](const httplib::Request& r) {
      std::lock_guard lock(mutex);
      seen.push_back({r.path, r.has_header("id-token"), r.get_header_value("id-token"),
                      r.has_header("Content-Type"), r.has_header("Expect")});
    };
    http.Get("/api/v1/player", [record](const httplib::Request& r, httplib::Response& response) {
      record(r);
      response.set_content(R"({"name":"Mia","coinCount":42})", "application/json");
    });
    http.Post("/api/v1/raid", [record](const httplib::Request& r, httplib::Response& response) {
      record(r);
      response.set_content("{}", "application/json");
    });
    http.Post("/api/v1/build", [record](const httplib::Request& r, httplib::Response& response) {
      record(r);
      // A body with other text or member order gets "bad", which is not JSON, so a Success in the
      // caller also proves the body.
      response.set_content(r.body == R"({"landId":2,"level":1})" ? "{}" : "bad", "text/plain");
    });
    // Sets a time 5000 ms later than the default one, so the clock test can tell that the
    // correction came from this failed reply.
    http.Get("/api/v1/fail", [](const httplib::Request&, httplib::Response& response) {
      response.status = 500;
      response.set_header("x-quillmere-response-timestamp", std::to_string(kServerClockMs + 5000));
    });
    // The delay comes back as the name, so a test can tell replies apart: /delay/400 sleeps 400 ms
    // and answers {"name":"400"}.
    http.Get(R"(/api/v1/delay/(\d+))", [](const httplib::Request& r, httplib::Response& response) {
      const std::string ms = r.matches[1];
      std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(ms)));
      response.set_content(R"({"name":")" + ms + R"("})", "application/json");
    });
    http.Post("/api/v1/batch", [](const httplib::Request& r, httplib::Response& response) {
      const std::string number = r.get_header_value("x-quillmere-request-id");
      std::string mode;
      {
        // The mode is copied and the lock released before the sleep below, so a waiting handler
        // does not block other handlers or the test.
        std::lock_guard lock(mutex);
        mode = batchMode;
      }
      if (mode == "drop-echo-of-1" && number == "1") {
        response.set_content("{}", "application/json");  // no echo header at all
        return;
      }
      // Holds back the other batches, so the reply without an echo arrives while batch 2 is still
      // outstanding.
      if (mode == "drop-echo-of-1")
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
      response.set_header("x-quillmere-request-id", number);
      response.set_content(R"({"batchResults":[)"
                           R"({"response":{"code":200,"body":"{\"name\":\"first\"}"}},)"
                           R"({"response":{"code":404,"body":"{\"name\":\"missing\"}"}},)"
                           R"({"response":{"code":200,"body":"{\"name\":\"third\"}"}}]})",
                           "application/json");
    });
    server->Start();
  }

  // The server goes first, before the key pair it was built from.
  static void TearDownTestSuite() {
    delete server;
    delete otherKeys;
    delete keys;
  }

  // The server outlives a single test, so its log and mode must be emptied here or one test would
  // see another's requests.
  void SetUp() override {
    std::lock_guard lock(mutex);
    seen.clear();
    batchMode.clear();
  }

  // The four entries share one URL and differ in the key: 0 and 3 have the server's own, 1 has
  // another, 2 has none. The token provider reads the fixture's member when called, so a test can
  // change the token between sends.
  std::unique_ptr<NetworkModule> MakeModule(int64_t timeoutMs = 5000) {
    NetworkModule::Options options;
    options.time = &gameTime;
    options.timeoutMs = timeoutMs;
    options.servers = {{"", server->BaseUrl(), keys->Pkcs1Hex()},
                       {"", server->BaseUrl(), otherKeys->Pkcs1Hex()},
                       {"", server->BaseUrl(), ""},
                       {"", server->BaseUrl(), keys->Pkcs1Hex()}};
    auto module = std::make_unique<NetworkModule>(std::move(options));
    module->SetTokenProvider([this] { return token; });
    return module;
  }

  // Frames of the game loop, waiting on the sockets between them.
  void RunUntil(NetworkModule& module, const std::function<bool()>& done) {
    auto* client = dynamic_cast<net::HttpClient*>(&module.Transport());
    ASSERT_NE(client, nullptr);
    // Bounds the loop, so a reply that never comes fails the test after ten seconds instead of
    // hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      client->Wait(20);
      runtime.Frame(10);
    }
    ASSERT_TRUE(done());
  }

  // Returns a copy made under the lock, so the caller can walk it while handlers still append.
  static std::vector<SeenRequest> Seen() {
    std::lock_guard lock(mutex);
    return seen;
  }

  engine::TestRuntime runtime;
  GameTime gameTime;
  std::string token;

  static inline testing_net::TestKeyPair* keys = nullptr;
  static inline testing_net::TestKeyPair* otherKeys = nullptr;
  static inline testing_net::TestTlsServer* server = nullptr;
  static inline std::mutex mutex;
  static inline std::vector<SeenRequest> seen;
  static inline std::string batchMode;
};

using Player = std::optional<PlayerSchema>;

// The token changes before any frame has run, so the first request lacks the header only if
// headers are built at the moment of sending. Requests may reach the server in any order, hence
// the sorting by path.
TEST_F(NetworkHttpsTest, HeaderRulesHoldOnTheWire) {
  auto network = MakeModule();
  int replies = 0;
  auto count = [&](Player, NetworkErrorMessage m) {
    EXPECT_EQ(m, NetworkErrorMessage::Success);
    ++replies;
  };
  network->SendGet<PlayerSchema>("/player", count);
  token = "token-1";
  network->SendWithoutBody<PlayerSchema>(net::HttpMethod::Post, "/raid", count);
  network->SendWithBody<PlayerSchema>(net::HttpMethod::Post, "/build", BuildWithoutIdSchema{2, 1},
                                      count);
  RunUntil(*network, [&] { return replies == 3; });
  for (const SeenRequest& s : Seen()) {
    EXPECT_FALSE(s.hasExpect) << s.path;
    if (s.path == "/api/v1/player") {
      EXPECT_FALSE(s.hasToken) << "an empty token sends no header";
      EXPECT_FALSE(s.hasContentType);
    } else if (s.path == "/api/v1/raid") {
      EXPECT_EQ(s.token, "token-1");
      EXPECT_FALSE(s.hasContentType);
    } else {
      EXPECT_EQ(s.token, "token-1");
      EXPECT_TRUE(s.hasContentType);
    }
  }
}

// Since the URL stays the same, only the key can explain the refusals. The first request is
// finished before the switch, so its success is not mixed up with them.
TEST_F(NetworkHttpsTest, ThePinnedKeyIsAcceptedAndAnyOtherRefused) {
  auto network = MakeModule();
  std::vector<NetworkErrorMessage> messages;
  auto collect = [&](Player, NetworkErrorMessage m) { messages.push_back(m); };
  network->SendGet<PlayerSchema>("/player", collect);
  RunUntil(*network, [&] { return messages.size() == 1; });
  for (int wrongServer : {1, 2}) {  // another key, and no key at all
    network->ChangeServerEndPointIndex(wrongServer);
    network->SendGet<PlayerSchema>("/player", collect);
  }
  RunUntil(*network, [&] { return messages.size() == 3; });
  EXPECT_EQ(messages, (std::vector{NetworkErrorMessage::Success, NetworkErrorMessage::RESULT_ERROR,
                                   NetworkErrorMessage::RESULT_ERROR}));
  // The log holds just the first request: the other two end before any HTTP reaches a handler.
  EXPECT_EQ(Seen().size(), 1u) << "a server with another key is never reached";
}

// The 150 ms limit runs out well before the handler's 800 ms sleep ends.
TEST_F(NetworkHttpsTest, AReplyThatNeverComesEndsAtTheTimeOut) {
  auto network = MakeModule(150);
  std::optional<NetworkErrorMessage> message;
  network->SendGet<PlayerSchema>("/delay/800", [&](Player, NetworkErrorMessage m) { message = m; });
  RunUntil(*network, [&] { return message.has_value(); });
  EXPECT_EQ(*message, NetworkErrorMessage::RESULT_ERROR);
}

TEST_F(NetworkHttpsTest, AnHttp500WithATimeHeaderStillCorrectsTheClock) {
  auto network = MakeModule();
  std::optional<NetworkErrorMessage> message;
  network->SendGet<PlayerSchema>("/fail", [&](Player, NetworkErrorMessage m) { message = m; });
  RunUntil(*network, [&] { return message.has_value(); });
  EXPECT_EQ(*message, NetworkErrorMessage::RESULT_ERROR);
  // Time goes on between the reply and this check, hence the 50 ms of room.
  EXPECT_NEAR(static_cast<double>(gameTime.Now()), static_cast<double>(kServerClockMs + 5000),
              50.0);
}

// The slow request is sent first, so the expected order holds only if both are in flight together.
TEST_F(NetworkHttpsTest, RepliesReachTheirHandlersInArrivalOrder) {
  auto network = MakeModule();
  std::vector<std::string> order;
  auto collect = [&](Player p, NetworkErrorMessage) { order.push_back(p ? p->name : "?"); };
  network->SendGet<PlayerSchema>("/delay/400", collect);
  network->SendGet<PlayerSchema>("/delay/0", collect);
  RunUntil(*network, [&] { return order.size() == 2; });
  EXPECT_EQ(order, (std::vector<std::string>{"0", "400"}));
}

TEST_F(NetworkHttpsTest, ABatchEntryWithCode404FailsOnlyThatEntry) {
  auto network = MakeModule();
  std::vector<std::string> results;
  auto collect = [&](Player p, NetworkErrorMessage m) {
    results.push_back(p ? p->name : std::string(NetworkErrorMessageName(m)));
  };
  for (int i = 0; i < 3; ++i)
    network->SendGet<PlayerSchema>("/player", collect, true);
  network->BatchRequest();
  RunUntil(*network, [&] { return results.size() == 3; });
  EXPECT_EQ(results, (std::vector<std::string>{"first", "RESULT_ERROR", "third"}));
}

// Batch 1's reply has no number, so it fails both batches: 2 x 3 = 6 errors. Batch 2's good reply
// comes about 300 ms later and must change nothing.
TEST_F(NetworkHttpsTest, ABatchReplyWithoutItsEchoFailsEveryOutstandingBatch) {
  {
    std::lock_guard lock(mutex);
    batchMode = "drop-echo-of-1";
  }
  auto network = MakeModule();
  std::vector<std::string> results;
  auto collect = [&](Player p, NetworkErrorMessage m) {
    results.push_back(p ? p->name : std::string(NetworkErrorMessageName(m)));
  };
  for (int i = 0; i < 3; ++i)
    network->SendGet<PlayerSchema>("/player", collect, true);
  network->BatchRequest();
  for (int i = 0; i < 3; ++i)
    network->SendGet<PlayerSchema>("/player", collect, true);
  network->BatchRequest();
  // Six results are there before batch 2's reply is. Waiting for the transport to empty as well
  // lets that late reply arrive before the checks.
  RunUntil(*network, [&] { return results.size() == 6 && network->Transport().InFlight() == 0; });
  EXPECT_EQ(results, std::vector<std::string>(6, "RESULT_ERROR"));
  EXPECT_EQ(network->OutstandingBatchCount(), 0u);
}

}  // namespace
}  // namespace game
