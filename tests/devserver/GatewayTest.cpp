// The game API gateway: server-time header, id-token checks, forwarding and the batch call.
#include <gtest/gtest.h>

#include <chrono>

#include "devserver/server/Crypto.h"
#include "tests/devserver/DevServerProcess.h"

namespace devserver::testing {
namespace {

// Members are initialised in the order of declaration, and both client and account are obtained
// from server, so server has to stay first. Each test gets a new fixture, and with it a new server
// and a new anonymous account that has no player yet.
class GatewayTest : public ::testing::Test {
 protected:
  DevServerProcess server;
  HttpsClient client = server.Client();
  TestAccount account = server.SignUpAnonymous();

  std::vector<std::string> Token() const { return {"id-token: " + account.idToken}; }
  // The urls argument must be a JSON array; each element becomes one GET entry. The request id
  // travels as a header beside the token, not in the body.
  HttpReply Batch(const nlohmann::json& urls, const std::string& requestId) {
    // Starting from an explicit array makes an empty list go out as [] and not as null.
    nlohmann::json batch = nlohmann::json::array();
    for (const auto& url : urls)
      batch.push_back({{"url", url}, {"method", "GET"}});
    auto headers = Token();
    headers.push_back("x-quillmere-request-id: " + requestId);
    return client.PostJson("/api/v1/batch", {{"batch", batch}}, headers);
  }
};

TEST_F(GatewayTest, EveryReplyCarriesTheServerTime) {
  struct Case {
    std::string method, path;
    bool withToken;
  };
  const std::vector<Case> cases = {
      {"GET", "/", false},               // ping
      {"GET", "/api/v1/player", false},  // 401
      {"GET", "/api/v1/player", true},   // 404 from the game
      {"POST", "/api/v1/batch", true},   // 400: no body
      {"GET", "/no/such/route", false},  // 404 from the router
      {"POST", "/identity/v1/signin/email", false},
      {"GET", "/remote-config/v1/values", false},
  };
  int64_t before = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  for (const auto& c : cases) {
    auto reply =
        client.Send(c.method, c.path, "", c.withToken ? Token() : std::vector<std::string>{});
    // Without a completed transfer there would be no headers to look at, so the test stops here.
    ASSERT_EQ(reply.curlCode, 0) << c.path;
    ASSERT_TRUE(reply.HasHeader("x-quillmere-response-timestamp")) << c.method << " " << c.path;
    int64_t stamp = std::stoll(reply.Header("x-quillmere-response-timestamp"));
    // The stamp is in milliseconds. The window reaches from one minute before the start of the
    // test to one hour after it, so a value in seconds, about a thousand times smaller, would fail
    // the lower bound.
    EXPECT_GE(stamp, before - 60000) << c.path;
    EXPECT_LE(stamp, before + 3600000) << c.path;
  }
}

TEST_F(GatewayTest, RejectsMissingForgedAndExpiredTokensWith401) {
  std::string forgedPayload = account.idToken;
  {
    // Same header and signature, payload claiming another user.
    size_t first = forgedPayload.find('.');
    size_t second = forgedPayload.find('.', first + 1);
    auto payload = nlohmann::json::parse(
        *Crypto::FromBase64Url(forgedPayload.substr(first + 1, second - first - 1)));
    // Only the subject changes; the signature kept below was made over the old payload and no
    // longer matches.
    payload["sub"] = "someone-else";
    forgedPayload = forgedPayload.substr(0, first + 1) + Crypto::Base64Url(payload.dump()) +
                    forgedPayload.substr(second);
  }
  std::string badSignature = account.idToken;
  // Picking B when the last character is already A makes sure that the token really changes.
  badSignature.back() = badSignature.back() == 'A' ? 'B' : 'A';
  // Takes the real payload from between the first and the last dot, puts a header without an
  // algorithm before it and leaves the signature after the final dot empty.
  std::string algNone =
      Crypto::Base64Url(R"({"alg":"none","typ":"JWT"})") + "." +
      account.idToken.substr(account.idToken.find('.') + 1,
                             account.idToken.rfind('.') - account.idToken.find('.') - 1) +
      ".";
  // A lifetime of -10 seconds gives a token for the same uid that has expired from the start, so
  // the test does not have to wait.
  auto minted = server.Admin().PostJson("/admin/identity/token",
                                        {{"uid", account.uid}, {"expiresInSec", -10}});
  ASSERT_EQ(minted.status, 200);
  std::string expired = minted.Json()["idToken"];

  // The semicolon in the "empty" case is libcurl's way to send a header with no value; with a
  // colon and nothing after it, libcurl would leave the header out, which is the "none" case
  // again.
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"none", {}},
      {"empty", {"id-token;"}},
      {"garbage", {"id-token: not-a-token"}},
      {"forged payload", {"id-token: " + forgedPayload}},
      {"bad signature", {"id-token: " + badSignature}},
      {"alg none", {"id-token: " + algNone}},
      {"expired", {"id-token: " + expired}},
      {"refresh token instead", {"id-token: " + account.refreshToken}},
  };
  // Each bad token is tried on a read, on a write and on the batch call, so that no one of these
  // routes can skip the check.
  for (const auto& [name, headers] : cases) {
    EXPECT_EQ(client.Get("/api/v1/player", headers).status, 401) << name;
    EXPECT_EQ(client.Send("POST", "/api/v1/spin", R"({"multiplySpin":1})", headers).status, 401)
        << name;
    EXPECT_EQ(client
                  .PostJson("/api/v1/batch",
                            {{"batch", {{{"url", "/api/v1/player"}, {"method", "GET"}}}}}, headers)
                  .status,
              401)
        << name;
  }
  // The same route lets the valid token through to the game, which shows that the 401 replies
  // above come from the tokens.
  EXPECT_EQ(client.Get("/api/v1/player", Token()).status, 404) << "valid token, no player yet";
}

TEST_F(GatewayTest, TokenOfAnAccountRemovedByResetIsRejected) {
  // The token is still correctly signed and not expired after the reset, so the 401 below requires
  // the gateway to check that the account exists too.
  ASSERT_EQ(server.Admin().Post("/admin/reset").status, 200);
  EXPECT_EQ(client.Get("/api/v1/player", Token()).status, 401);
}

TEST_F(GatewayTest, ForwardsToTheGameWithTheVerifiedUid) {
  // This creates the player; before it, the read below would answer 404. The request names no uid
  // outside its token, so the _id in the reply must come from there.
  auto created = client.Post("/api/v1/player", "", Token());
  ASSERT_EQ(created.status, 200) << created.body;
  EXPECT_EQ(created.Json()["_id"], account.uid);
  auto read = client.Get("/api/v1/player", Token());
  ASSERT_EQ(read.status, 200);
  EXPECT_EQ(read.Json()["_id"], account.uid);
  // The friend route carries a percent-encoded uid through to the game untouched.
  std::string encoded;
  // Escapes each character, even those that need no escaping: u becomes %75. The friend lookup
  // works only if the escapes are decoded once on the way.
  for (char c : account.uid)
    encoded += "%" + Crypto::Hex(std::string(1, c), true);
  auto friendRead = client.Get("/api/v1/friend/" + encoded, Token());
  EXPECT_EQ(friendRead.status, 200) << friendRead.body;
  EXPECT_EQ(friendRead.Json().value("_id", ""), account.uid);
}

TEST_F(GatewayTest, PingNeedsNoToken) {
  auto reply = client.Get("/");
  EXPECT_EQ(reply.status, 200);
}

TEST_F(GatewayTest, BatchAnswersInRequestOrderAndEchoesTheNumber) {
  // The player reads in the batch answer 200 only once the player exists.
  ASSERT_EQ(client.Post("/api/v1/player", "", Token()).status, 200);
  // The unknown read stands in the middle on purpose: its 404 must stay in its own entry, leaving
  // the batch at 200 and the entry after it answered.
  auto reply = Batch(
      {"/api/v1/player/items", "/api/v1/player", "/api/v1/no-such-read", "/api/v1/system/info"},
      "7");
  ASSERT_EQ(reply.status, 200) << reply.body;
  EXPECT_EQ(reply.Header("x-quillmere-request-id"), "7");
  auto results = reply.Json()["batchResults"];
  ASSERT_EQ(results.size(), 4u);
  const std::vector<std::string> urls = {"/api/v1/player/items", "/api/v1/player",
                                         "/api/v1/no-such-read", "/api/v1/system/info"};
  for (size_t i = 0; i < urls.size(); ++i) {
    EXPECT_EQ(results[i]["request"]["url"], urls[i]);
    // The body of an entry is a string that contains JSON text, not nested JSON, which is why it
    // is parsed a second time below.
    ASSERT_TRUE(results[i]["response"]["body"].is_string()) << i;
  }
  EXPECT_EQ(results[0]["response"]["code"], 200);
  EXPECT_EQ(results[1]["response"]["code"], 200);
  EXPECT_EQ(results[2]["response"]["code"], 404);
  EXPECT_EQ(results[3]["response"]["code"], 200);
  // Each entry's body is what the read alone returns.
  auto alone = client.Get("/api/v1/player", Token()).Json();
  // Both sides are compared as parsed values, so spacing and key order play no part.
  EXPECT_EQ(nlohmann::json::parse(results[1]["response"]["body"].get<std::string>()), alone);
  EXPECT_TRUE(nlohmann::json::parse(results[0]["response"]["body"].get<std::string>()).is_array());
}

TEST_F(GatewayTest, BatchEchoesTheNumberOnErrorRepliesToo) {
  auto headers = Token();
  headers.push_back("x-quillmere-request-id: 12");
  // The token is valid here, so the request gets as far as its body, and the broken JSON gives the
  // 400.
  auto bad = client.Send("POST", "/api/v1/batch", "{not json", headers);
  EXPECT_EQ(bad.status, 400);
  EXPECT_EQ(bad.Header("x-quillmere-request-id"), "12");
  // With no token the request is refused, yet the number must still come back, so that a client
  // can match the error to its request.
  auto unauthorised = client.Send("POST", "/api/v1/batch", "{}", {"x-quillmere-request-id: 13"});
  EXPECT_EQ(unauthorised.status, 401);
  EXPECT_EQ(unauthorised.Header("x-quillmere-request-id"), "13");
}

TEST_F(GatewayTest, BatchRefusesEntriesThatAreNotGameReads) {
  auto headers = Token();
  headers.push_back("x-quillmere-request-id: 3");
  nlohmann::json body = {{"batch",
                          {{{"url", "/api/v1/spin"}, {"method", "POST"}},
                           {{"url", "/identity/v1/jwks"}, {"method", "GET"}},
                           {{"url", "/api/v1/batch"}, {"method", "GET"}}}}};
  auto reply = client.PostJson("/api/v1/batch", body, headers);
  // Refusals are reported per entry, so the batch as a whole still answers 200.
  ASSERT_EQ(reply.status, 200);
  auto results = reply.Json()["batchResults"];
  ASSERT_EQ(results.size(), 3u);
  // A game path with a method other than GET gives 405. A path outside the game API gives 400, and
  // so does the batch route itself, which keeps batches from nesting.
  EXPECT_EQ(results[0]["response"]["code"], 405);
  EXPECT_EQ(results[1]["response"]["code"], 400);
  EXPECT_EQ(results[2]["response"]["code"], 400);
}

}  // namespace
}  // namespace devserver::testing
