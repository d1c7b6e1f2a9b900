// The admin listener's test controls: each does what it says, and only to what it matches.
#include <gtest/gtest.h>

#include "tests/devserver/DevServerProcess.h"

namespace devserver::testing {
namespace {

// Each test follows one pattern: add a rule or shift the clock through the admin listener, send a
// game request as the account, then check that the effect appears and, where it is limited, ends.
class TestControlsTest : public ::testing::Test {
 protected:
  // Runs before any rule exists, so playerBody is the unaltered reply that later ones are compared
  // with. A failure here keeps the test body from running.
  void SetUp() override {
    ASSERT_EQ(client.Post("/api/v1/player", "", Token()).status, 200);
    playerBody = client.Get("/api/v1/player", Token()).body;
  }
  std::vector<std::string> Token() const { return {"id-token: " + account.idToken}; }
  HttpReply GetPlayer() { return client.Get("/api/v1/player", Token()); }
  // The three inner requests have a fixed order (items, player, system info), and the tests pick
  // results by these positions. The id goes out in a header that the server normally echoes.
  HttpReply Batch(const std::string& requestId) {
    auto headers = Token();
    headers.push_back("x-quillmere-request-id: " + requestId);
    nlohmann::json body = {{"batch",
                            {{{"url", "/api/v1/player/items"}, {"method", "GET"}},
                             {{"url", "/api/v1/player"}, {"method", "GET"}},
                             {{"url", "/api/v1/system/info"}, {"method", "GET"}}}}};
    return client.PostJson("/api/v1/batch", body, headers);
  }

  DevServerProcess server;
  HttpsClient client = server.Client();
  TestAccount account = server.SignUpAnonymous();
  std::string playerBody;
};

TEST_F(TestControlsTest, ForcedStatusLastsForItsCountThenExpires) {
  server.AddFault({{"route", "/api/v1/player"}, {"method", "GET"}, {"status", 500}, {"count", 2}});
  EXPECT_EQ(GetPlayer().status, 500);
  EXPECT_EQ(GetPlayer().status, 500);
  EXPECT_EQ(GetPlayer().status, 200);
  // A rule that has used up its count disappears from the list; it does not stay there inactive.
  EXPECT_EQ(server.Admin().Get("/admin/faults").Json()["faults"].size(), 0u);
}

TEST_F(TestControlsTest, RuleWithoutCountLastsUntilRemoved) {
  // With no count, the rule stays until it is deleted by the id that the list reports.
  server.AddFault({{"route", "/api/v1/player*"}, {"status", 404}});
  EXPECT_EQ(GetPlayer().status, 404);
  EXPECT_EQ(client.Get("/api/v1/player/items", Token()).status, 404);  // prefix match
  auto list = server.Admin().Get("/admin/faults").Json()["faults"];
  ASSERT_EQ(list.size(), 1u);
  int id = list[0]["id"];
  EXPECT_EQ(server.Admin().Send("DELETE", "/admin/faults/" + std::to_string(id)).status, 200);
  EXPECT_EQ(GetPlayer().status, 200);
}

TEST_F(TestControlsTest, BodyFaultsChangeTheReplyBody) {
  struct Case {
    std::string body;
    std::function<void(const HttpReply&)> check;
  };
  const std::vector<Case> cases = {
      {"null", [](const HttpReply& r) { EXPECT_EQ(r.body, "null"); }},
      {"empty", [](const HttpReply& r) { EXPECT_EQ(r.body, ""); }},
      {"empty-object", [](const HttpReply& r) { EXPECT_EQ(r.body, "{}"); }},
      {"truncated",
       [this](const HttpReply& r) {
         // Half the length is rounded down, so a body of 101 bytes is cut to 50. The cut text is
         // no longer valid JSON, which Json() reports as a discarded value instead of throwing.
         EXPECT_EQ(r.body, playerBody.substr(0, playerBody.size() / 2));
         EXPECT_TRUE(r.Json().is_discarded());
       }},
      {"wrong-kind", [](const HttpReply& r) { EXPECT_TRUE(r.Json().is_array()); }},
  };
  for (const auto& c : cases) {
    // A count of 1 spends the rule on one request, so the next GET must match playerBody again and
    // no rule is carried into the next case.
    server.AddFault({{"route", "/api/v1/player"}, {"body", c.body}, {"count", 1}});
    auto reply = GetPlayer();
    EXPECT_EQ(reply.status, 200) << c.body;
    c.check(reply);
    EXPECT_EQ(GetPlayer().body, playerBody) << "after " << c.body;
  }
}

TEST_F(TestControlsTest, DelayOutlastsTheClientTimeout) {
  server.AddFault({{"route", "/api/v1/player"}, {"delayMs", 4000}, {"count", 1}});
  // A client of its own, so the short timeout does not stay set on the shared one.
  HttpsClient impatient = server.Client();
  impatient.SetTimeoutMs(300);
  auto reply = impatient.Get("/api/v1/player", Token());
  EXPECT_EQ(reply.curlCode, 28);  // CURLE_OPERATION_TIMEDOUT
}

TEST_F(TestControlsTest, ADroppedReplyCutsTheConnectionAfterItsHeaders) {
  server.AddFault({{"route", "/api/v1/player"}, {"drop", true}, {"count", 1}});
  auto cut = GetPlayer();
  // Checks the curl code because the headers, and with them a status, may have arrived before the
  // cut.
  EXPECT_NE(cut.curlCode, 0) << cut.body;
  EXPECT_EQ(GetPlayer().body, playerBody) << "the next reply is whole";
}

TEST_F(TestControlsTest, TimeHeaderCanBeOmittedOrGarbled) {
  server.AddFault({{"route", "/api/v1/player"}, {"timeHeader", "missing"}, {"count", 1}});
  EXPECT_FALSE(GetPlayer().HasHeader("x-quillmere-response-timestamp"));
  server.AddFault({{"route", "/api/v1/player"}, {"timeHeader", "garbled"}, {"count", 1}});
  std::string garbled = GetPlayer().Header("x-quillmere-response-timestamp");
  ASSERT_FALSE(garbled.empty());
  // stoll stores here how many characters it read. For "12x" that is 2 of 3; when it throws, the 0
  // stays. Either way it differs from the full length, which only a plain number reaches.
  size_t used = 0;
  try {
    std::stoll(garbled, &used);
  } catch (const std::exception&) {
  }
  EXPECT_NE(used, garbled.size()) << garbled;
  EXPECT_TRUE(GetPlayer().HasHeader("x-quillmere-response-timestamp"));
}

TEST_F(TestControlsTest, BatchEchoCanBeDroppedOrAltered) {
  server.AddFault({{"route", "/api/v1/batch"}, {"batchEcho", "missing"}, {"count", 1}});
  auto missing = Batch("5");
  EXPECT_EQ(missing.status, 200);
  EXPECT_FALSE(missing.HasHeader("x-quillmere-request-id"));
  server.AddFault({{"route", "/api/v1/batch"}, {"batchEcho", "altered"}, {"count", 1}});
  auto altered = Batch("5");
  // Checked first, because a missing header would also differ from "5" and pass the next line.
  ASSERT_TRUE(altered.HasHeader("x-quillmere-request-id"));
  EXPECT_NE(altered.Header("x-quillmere-request-id"), "5");
  EXPECT_EQ(Batch("5").Header("x-quillmere-request-id"), "5");
}

TEST_F(TestControlsTest, BatchCanAnswerWithFewerResults) {
  server.AddFault({{"route", "/api/v1/batch"}, {"dropBatchResults", 1}, {"count", 1}});
  // One of the three results is left out; the rule is then spent, so the next batch is complete
  // again.
  EXPECT_EQ(Batch("1").Json()["batchResults"].size(), 2u);
  EXPECT_EQ(Batch("2").Json()["batchResults"].size(), 3u);
}

TEST_F(TestControlsTest, RouteRulesReachInsideTheBatch) {
  // The rule names the route of an inner request, not of the batch. It has no star, so it matches
  // the player request at index 1 but not the items request at index 0.
  server.AddFault({{"route", "/api/v1/player"}, {"status", 404}, {"count", 1}});
  auto results = Batch("9").Json()["batchResults"];
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[0]["response"]["code"], 200);
  EXPECT_EQ(results[1]["response"]["code"], 404);
  EXPECT_EQ(results[2]["response"]["code"], 200);
  server.AddFault({{"route", "/api/v1/player/items"}, {"body", "null"}, {"count", 1}});
  results = Batch("10").Json()["batchResults"];
  // An inner reply carries its body as text, so the fault appears as the string "null" and not as
  // a JSON null.
  EXPECT_EQ(results[0]["response"]["body"], "null");
  EXPECT_EQ(results[1]["response"]["code"], 200);
}

TEST_F(TestControlsTest, RuleForOneUidLeavesOtherAccountsAlone) {
  TestAccount other = server.SignUpAnonymous();
  server.AddFault({{"route", "/api/v1/player"}, {"uid", other.uid}, {"status", 503}});
  EXPECT_EQ(client.Get("/api/v1/player", {"id-token: " + other.idToken}).status, 503);
  // The rule has no count and is still active here, so only the uid can explain the 200.
  EXPECT_EQ(GetPlayer().status, 200);
}

TEST_F(TestControlsTest, ClockShiftMovesTheServerTimeHeader) {
  auto admin = server.Admin();
  int64_t before = std::stoll(GetPlayer().Header("x-quillmere-response-timestamp"));
  // 86400000 ms is one day, far more than the test takes, so the comparisons below can tell the
  // shifted clock from the real one.
  auto shifted = admin.PostJson("/admin/clock", {{"advanceMs", 86400000}});
  ASSERT_EQ(shifted.status, 200);
  EXPECT_EQ(shifted.Json()["offsetMs"], 86400000);
  auto reply = GetPlayer();
  EXPECT_EQ(reply.status, 200) << "tokens run on the real clock";
  // At least, not equal, because real time has passed between the two requests as well.
  EXPECT_GE(std::stoll(reply.Header("x-quillmere-response-timestamp")), before + 86400000);
  // offsetMs sets the shift outright where advanceMs adds to it, so 0 brings the real time back.
  admin.PostJson("/admin/clock", {{"offsetMs", 0}});
  EXPECT_LT(std::stoll(GetPlayer().Header("x-quillmere-response-timestamp")), before + 86400000);
}

TEST_F(TestControlsTest, ResetClearsRulesClockAndAccounts) {
  auto admin = server.Admin();
  // The reset has to clear three things at once: this rule, the clock offset set next and the
  // account that the fixture signed up.
  server.AddFault({{"route", "/remote-config/v1/values"}, {"status", 500}});
  admin.PostJson("/admin/clock", {{"offsetMs", 5000000}});
  ASSERT_EQ(admin.Post("/admin/reset").status, 200);
  EXPECT_EQ(admin.Get("/admin/faults").Json()["faults"].size(), 0u);
  EXPECT_EQ(admin.Get("/admin/clock").Json()["offsetMs"], 0);
  // Shows that the rule has stopped acting, not only that it has left the list.
  EXPECT_EQ(client.Get("/remote-config/v1/values").status, 200);
  EXPECT_EQ(admin.Get("/admin/identity/accounts").Json()["accounts"].size(), 0u);
}

TEST_F(TestControlsTest, AdminListenerNeedsItsToken) {
  // Only what follows the loopback prefix, the port, is taken from the overlay. The calls below
  // then differ in nothing but the Authorization header they send.
  HttpsClient anonymous(
      "http://127.0.0.1:" + server.Overlay()["admin"]["baseUrl"].get<std::string>().substr(
                                std::string("http://127.0.0.1:").size()),
      "");
  EXPECT_EQ(anonymous.Get("/admin/status").status, 401);
  EXPECT_EQ(anonymous.Get("/admin/status", {"Authorization: Bearer wrong"}).status, 401);
  EXPECT_EQ(anonymous.Post("/admin/reset").status, 401);
  // The same path succeeds with the right token, so the refusals above come from the token.
  EXPECT_EQ(server.Admin().Get("/admin/status").status, 200);
}

TEST_F(TestControlsTest, MalformedRulesAreRefused) {
  const std::vector<nlohmann::json> rules = {
      {{"status", 500}},                                      // no route
      {{"route", "api/v1/player"}},                           // not a path
      {{"route", "/api/v1/player"}, {"body", "sideways"}},    // unknown body fault
      {{"route", "/api/v1/player"}, {"count", 0}},            // count must be positive
      {{"route", "/api/v1/player"}, {"delayMs", 999999999}},  // unbounded delay
      {{"route", "/api/v1/player"}, {"statuss", 500}},        // misspelt member
  };
  for (const auto& rule : rules) {
    // The misspelt member has to be an error: if it were ignored, a test would run without the
    // fault it asked for.
    EXPECT_EQ(server.Admin().PostJson("/admin/faults", rule).status, 400) << rule.dump();
  }
}

TEST_F(TestControlsTest, GameActionsAreForwarded) {
  auto reply = server.Admin().PostJson("/admin/game/reset", nlohmann::json::object());
  EXPECT_EQ(reply.status, 200) << reply.body;
  // The 200 alone would only show that the admin listener answered. The missing player, made in
  // SetUp, shows that the action reached the game.
  EXPECT_EQ(GetPlayer().status, 404) << "the game's reset removed the player";
}

}  // namespace
}  // namespace devserver::testing
