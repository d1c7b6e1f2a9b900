/*
 * Checks what NetworkModule puts on the wire for its endpoint calls and what it hands back to
 * their callbacks, with a fake transport in place of a server. A fixture builds a new module per
 * test; a table of calls then drives one parameterised test that compares method, URL, headers and
 * body. Further tests cover batched reads and replies. Those that need an answer follow one order:
 * issue the calls, queue replies by the index at which the requests were sent, run a frame, then
 * compare what the callbacks stored.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/TestRuntime.h"
#include "platform/net/FakeTransport.h"
#include "src/framework/GameTime.h"
#include "src/network/NetworkModule.h"

namespace game {
namespace {

using net::HttpMethod;

// Every server entry in the fixture uses this address, so the expected URL is the same whichever
// entry the module picks.
constexpr char kBaseUrl[] = "https://game.example.test";

// Shared state for all fixture tests. GoogleTest constructs a new instance for each test, so
// request indexes in the fake start again at 0 and no queued batch carries over.
class EndpointRequestTest : public testing::Test {
 protected:
  // The members have already been built by their default initialisers when this body runs, which
  // is why fake and gameTime can be used here while network is still null.
  EndpointRequestTest() {
    NetworkModule::Options options;
    options.transport = fake;
    // The module is given a plain pointer, so gameTime has to outlive it.
    options.time = &gameTime;
    options.servers = {
        {"", kBaseUrl, "AA"}, {"", kBaseUrl, "AA"}, {"", kBaseUrl, "AA"}, {"", kBaseUrl, "AA"}};
    network = std::make_unique<NetworkModule>(std::move(options));
    // The wire test expects this exact text in the id-token header of each request.
    network->SetTokenProvider([] { return std::string("token-1"); });
  }

  // Call this after Reply and before reading anything a callback stored. Tests that only inspect
  // sent requests skip it, because the fake has recorded a request by the time the call returns.
  void Frame() {
    runtime.Frame(10);
    fake->Pump();
  }

  engine::TestRuntime runtime;
  // The fixture keeps its own reference so that tests can inspect requests and queue replies after
  // the module has been given the transport.
  std::shared_ptr<net::FakeTransport> fake = std::make_shared<net::FakeTransport>();
  GameTime gameTime;
  // Declared last so that it is destroyed first, while the runtime, the transport and the clock it
  // was set up with still exist.
  std::unique_ptr<NetworkModule> network;
};

// --- What goes on the wire ----------------------------------------------------------------

struct WireCase {
  // Becomes the suffix of the generated test name, so it must be unique in the table and made of
  // letters and digits.
  const char* name;
  std::function<void(NetworkModule&)> call;
  HttpMethod method;
  // Written exactly as sent, with the query string and percent-encoding already applied.
  const char* route;  // after "/api/v1"
  const char* body;   // nullptr: no body and no Content-Type
};

// Each row makes one call that must cause exactly one request. Endpoints that accept a batch flag
// get false here, since a queued read would leave the fake with no request to compare. Bodies are
// compared as text, so key order and the absence of spaces are part of the expectation.
std::vector<WireCase> WireCases() {
  using N = NetworkModule;
  // Some rows pin derived values. A battle page becomes an offset of page times 10: page 3 gives
  // 30, and page 300000000 gives 3000000000, which is above the signed 32-bit maximum of
  // 2147483647. In RequestBuild a buildingId of -1 leaves that key out, while 7 is sent.
  // ConfirmFriendInvitation takes "accept" but sends its opposite, so true becomes "reject":false.
  // Letter case in routes matters too: the wheel route ends in "Spin", the games route in "spin".
  return {
      {"PlayerRead", [](N& n) { n.RequestPlayerData({}); }, HttpMethod::Get, "/player", nullptr},
      {"PlayerCreate", [](N& n) { n.RequestCreateNewPlayerData({}); }, HttpMethod::Post, "/player",
       nullptr},
      {"NameAndIcon", [](N& n) { n.RequestChangePlayerNameAndIcon("Mia", "pop3", {}); },
       HttpMethod::Put, "/player", R"({"name":"Mia","iconName":"pop3"})"},
      {"AbsentNameIsEmptyText", [](N& n) { n.RequestChangePlayerNameAndIcon({}, "fb", {}); },
       HttpMethod::Put, "/player", R"({"name":"","iconName":"fb"})"},
      {"LinkFB", [](N& n) { n.RequestLinkFB({}); }, HttpMethod::Post, "/player/link-fb", nullptr},
      {"Items", [](N& n) { n.RequestItems({}, false); }, HttpMethod::Get, "/player/items", nullptr},
      {"SystemInfo", [](N& n) { n.RequestSystemInfo({}, false); }, HttpMethod::Get, "/system/info",
       nullptr},
      {"BuildNewHouse", [](N& n) { n.RequestBuild(2, 0, 7, {}); }, HttpMethod::Post, "/build",
       R"({"landId":2,"level":0,"buildingId":7})"},
      {"BuildUpgrade", [](N& n) { n.RequestBuild(2, 1, -1, {}); }, HttpMethod::Post, "/build",
       R"({"landId":2,"level":1})"},
      {"Spin", [](N& n) { n.RequestSpin({}, 3); }, HttpMethod::Post, "/spin",
       R"({"multiplySpin":3})"},
      {"SpinDefaultMultiplier", [](N& n) { n.RequestSpin({}); }, HttpMethod::Post, "/spin",
       R"({"multiplySpin":1})"},
      {"AttackList", [](N& n) { n.RequestAttackPlayerList({}); }, HttpMethod::Get, "/attacklist",
       nullptr},
      {"Attack", [](N& n) { n.RequestAttack("u-9", 4, {}); }, HttpMethod::Post, "/attack",
       R"({"victimUid":"u-9","interactLandId":4})"},
      {"Raid", [](N& n) { n.RequestRaid({}); }, HttpMethod::Post, "/raid", nullptr},
      {"Purchase", [](N& n) { n.RequestPurchaseConfirm("coins_1", "tok", {}); }, HttpMethod::Post,
       "/iap/acknowledge", R"({"productId":"coins_1","token":"tok"})"},
      {"FriendUidIsEncoded", [](N& n) { n.RequestFriend("a b/c", {}, false); }, HttpMethod::Get,
       "/friend/a%20b%2Fc", nullptr},
      {"SearchTextIsOneQueryValue", [](N& n) { n.RequestSearchFriendName("Tom & Jo+#", {}); },
       HttpMethod::Get, "/search/friends?name=Tom%20%26%20Jo%2B%23", nullptr},
      {"SearchNonLatin", [](N& n) { n.RequestSearchFriendName("\xE3\x81\x82", {}); },
       HttpMethod::Get, "/search/friends?name=%E3%81%82", nullptr},
      {"ReceivedInvitations", [](N& n) { n.RequestInvitationList({}, false); }, HttpMethod::Get,
       "/invite/friends", nullptr},
      {"SentInvitations", [](N& n) { n.RequestMyInvitationList({}, false); }, HttpMethod::Get,
       "/my_invite/friends", nullptr},
      {"Invite", [](N& n) { n.SendFriendInvitation("u-2", {}); }, HttpMethod::Post,
       "/invite/friend", R"({"uid":"u-2","reject":false})"},
      {"Accept", [](N& n) { n.ConfirmFriendInvitation("u-2", true, {}); }, HttpMethod::Post,
       "/confirm/friend", R"({"uid":"u-2","reject":false})"},
      {"Decline", [](N& n) { n.ConfirmFriendInvitation("u-2", false, {}); }, HttpMethod::Post,
       "/confirm/friend", R"({"uid":"u-2","reject":true})"},
      {"AllRankings", [](N& n) { n.RequestAllRankings({}, false); }, HttpMethod::Get,
       "/player/leaderboards", nullptr},
      {"FriendRankings", [](N& n) { n.RequestFriendRankings({}, false); }, HttpMethod::Get,
       "/friends/leaderboards", nullptr},
      {"Recommend", [](N& n) { n.RequestRecommendFriend({}, false); }, HttpMethod::Get,
       "/friends/recommand", nullptr},
      {"Friends", [](N& n) { n.RequestFriends({}, false); }, HttpMethod::Get, "/friends", nullptr},
      {"Mails", [](N& n) { n.RequestMails({}, false); }, HttpMethod::Get,
       "/mails?limit=50&offset=0", nullptr},
      {"ReadMails",
       [](N& n) {
         // Both ids travel in one request, in the order given.
         n.RequestReadMails({"m1", "m2"}, {});
       },
       HttpMethod::Post, "/mails/reads", R"({"ids":["m1","m2"]})"},
      {"TakeSome", [](N& n) { n.RequestTakeMailRewards(false, {"m1"}, {}); }, HttpMethod::Post,
       "/mails/takeouts", R"({"isTakeAll":false,"ids":["m1"]})"},
      {"TakeAllSendsNoIds",
       [](N& n) {
         // Real ids are passed on purpose: with an empty list the expected "ids":[] would appear
         // even if the module forwarded whatever it was given.
         n.RequestTakeMailRewards(true, {"m1", "m2"}, {});
       },
       HttpMethod::Post, "/mails/takeouts", R"({"isTakeAll":true,"ids":[]})"},
      {"DeleteRewardMails", [](N& n) { n.RequestDeleteMails(MailType::reward, {}); },
       HttpMethod::Delete, "/mails", R"({"type":"reward"})"},
      {"DeleteNotifications", [](N& n) { n.RequestDeleteMails(MailType::notification, {}); },
       HttpMethod::Delete, "/mails", R"({"type":"notification"})"},
      {"DailyInfo", [](N& n) { n.RequestDailyLoginInfo({}, false); }, HttpMethod::Get,
       "/daily/bonus", nullptr},
      {"DailySign", [](N& n) { n.RequestDailySign({}); }, HttpMethod::Post, "/daily/sign", nullptr},
      {"Milestone", [](N& n) { n.RequestDailyTakeBonus(2, {}); }, HttpMethod::Post,
       "/daily/bonus/take_target", R"({"takeTargetIndex":2})"},
      {"Achievements", [](N& n) { n.RequestAchievement({}); }, HttpMethod::Get,
       "/player/achievements", nullptr},
      {"Exchange", [](N& n) { n.RequestExchangeAchievement(15, {}); }, HttpMethod::Post,
       "/player/achievements/15/exchange", nullptr},
      {"BattlePage3", [](N& n) { n.RequestBattleReports(3, {}, false); }, HttpMethod::Get,
       "/battle?offset=30&limit=10&after=0", nullptr},
      {"BattlePageBeyond32Bits", [](N& n) { n.RequestBattleReports(300000000, {}, false); },
       HttpMethod::Get, "/battle?offset=3000000000&limit=10&after=0", nullptr},
      {"CurrentEvents", [](N& n) { n.RequestCurrentActivities({}); }, HttpMethod::Get,
       "/activities/current", nullptr},
      {"Wheels", [](N& n) { n.RequestRouletteGame(12, {}); }, HttpMethod::Get,
       "/activities/12/wheel_games", nullptr},
      {"WheelSpinCapitalS", [](N& n) { n.RequestRouletteSpin(12, 3, {}); }, HttpMethod::Post,
       "/activities/12/wheel_games/3/Spin", nullptr},
      {"Games", [](N& n) { n.RequestActivityGames(12, {}); }, HttpMethod::Get,
       "/activities/12/games", nullptr},
      {"PendingResults", [](N& n) { n.RequestActivitieSpinResult(12, {}); }, HttpMethod::Get,
       "/activities/12/spin_results", nullptr},
      {"ScratchPlaySmallS", [](N& n) { n.RequestActivitieSpin(12, 3, false, {}); },
       HttpMethod::Post, "/activities/12/games/3/spin", R"({"takeSpinResult":false})"},
      {"TakeResult", [](N& n) { n.RequestTakeActivitieSpin("s-1", {}); }, HttpMethod::Post,
       "/activities/take_spin_result", R"({"spinId":"s-1"})"},
      {"TakeAbsentResult", [](N& n) { n.RequestTakeActivitieSpin({}, {}); }, HttpMethod::Post,
       "/activities/take_spin_result", R"({"spinId":""})"},
      {"Leaderboard", [](N& n) { n.RequestActivityLeaderboard(12, {}, false); }, HttpMethod::Get,
       "/activities/12/leaderboards", nullptr},
      {"SelfRank", [](N& n) { n.RequestActivitySelfRank(12, {}, false); }, HttpMethod::Get,
       "/activities/12/user_points", nullptr},
      {"RankRewards", [](N& n) { n.RequestActivityLeaderboardRewards(12, {}, false); },
       HttpMethod::Get, "/activities/12/rank_rewards", nullptr},
      {"ClaimRank", [](N& n) { n.RequestClaimRankReward(12, {}); }, HttpMethod::Post,
       "/activities/12/take_rewards", nullptr},
  };
}

// Adds the table row to the fixture, so each row runs against its own module and its request is
// always index 0.
class EndpointWireTest : public EndpointRequestTest,
                         public testing::WithParamInterface<WireCase> {};

TEST_P(EndpointWireTest, SendsRouteMethodAndBody) {
  const WireCase& c = GetParam();
  c.call(*network);
  // Stops the test here on a mismatch, because the next line needs a recorded request to refer to.
  ASSERT_EQ(fake->Count(), 1u);
  const net::HttpRequest& sent = fake->Request(0);
  EXPECT_EQ(sent.method, c.method);
  EXPECT_EQ(sent.url, std::string(kBaseUrl) + "/api/v1" + c.route);
  // A missing header turns into empty text and fails the comparison, with no empty optional being
  // dereferenced.
  EXPECT_EQ(sent.headers.Find("id-token").value_or(""), "token-1");
  // A null body is a claim of its own: the request must carry neither content nor a Content-Type,
  // even when it is a POST.
  if (c.body) {
    EXPECT_EQ(sent.body, c.body);
    EXPECT_EQ(sent.headers.Find("Content-Type").value_or(""), "application/json");
  } else {
    EXPECT_TRUE(sent.body.empty()) << sent.body;
    EXPECT_FALSE(sent.headers.Contains("Content-Type"));
  }
}

// The generator names each test after its row, so a failure shows the endpoint and not just a
// table index.
INSTANTIATE_TEST_SUITE_P(Endpoints, EndpointWireTest, testing::ValuesIn(WireCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Batching ------------------------------------------------------------------------------

TEST_F(EndpointRequestTest, BatchFlagQueuesTheReadsInOrderUntilTheBatchIsSent) {
  using N = NetworkModule;
  // The order matters: entry n here must match URL n in the list below, because the batch body is
  // compared as one string.
  const std::vector<std::function<void(N&)>> batched = {
      [](N& n) { n.RequestItems({}, true); },
      [](N& n) { n.RequestSystemInfo({}, true); },
      [](N& n) { n.RequestFriend("u 1", {}, true); },
      [](N& n) { n.RequestInvitationList({}, true); },
      [](N& n) { n.RequestMyInvitationList({}, true); },
      [](N& n) { n.RequestAllRankings({}, true); },
      [](N& n) { n.RequestFriendRankings({}, true); },
      [](N& n) { n.RequestRecommendFriend({}, true); },
      [](N& n) { n.RequestFriends({}, true); },
      [](N& n) { n.RequestMails({}, true); },
      [](N& n) { n.RequestDailyLoginInfo({}, true); },
      [](N& n) { n.RequestBattleReports(0, {}, true); },
      [](N& n) { n.RequestActivityLeaderboard(7, {}, true); },
      [](N& n) { n.RequestActivitySelfRank(7, {}, true); },
      [](N& n) { n.RequestActivityLeaderboardRewards(7, {}, true); },
  };
  for (const auto& call : batched)
    call(*network);
  EXPECT_EQ(fake->Count(), 0u) << "batched reads wait for BatchRequest";
  // Sends the fifteen queued reads as a single request.
  network->BatchRequest();
  ASSERT_EQ(fake->Count(), 1u);
  // The expected body is built piece by piece, starting from the opening of the array.
  std::string expected = R"({"batch":[)";
  for (const char* url :
       {"/player/items", "/system/info", "/friend/u%201", "/invite/friends", "/my_invite/friends",
        "/player/leaderboards", "/friends/leaderboards", "/friends/recommand", "/friends",
        "/mails?limit=50&offset=0", "/daily/bonus", "/battle?offset=0&limit=10&after=0",
        "/activities/7/leaderboards", "/activities/7/user_points", "/activities/7/rank_rewards"}) {
    // Before the first entry the text ends in '[', so no comma is added; after that it ends in the
    // '}' of the previous entry.
    if (expected.back() == '}')
      expected += ",";
    // Batch entries carry the path from "/api/v1" onward without the host, unlike the URL of a
    // request sent alone.
    expected += R"({"url":"/api/v1)" + std::string(url) + R"(","method":"GET"})";
  }
  EXPECT_EQ(fake->Request(0).body, expected + "]}");
}

// Both reads yield a RankingSchema, so the type cannot reveal a mix-up. The replies name different
// players, F first and A second, and each callback adds its own prefix, so swapped results would
// show as "friends:A" and "all:F".
TEST_F(EndpointRequestTest, TwoRankingsInOneBatchReachTheirOwnCallbacks) {
  std::vector<std::string> seen;
  network->RequestFriendRankings(
      [&](std::optional<RankingSchema> r, NetworkErrorMessage m) {
        // A failed ASSERT inside a lambda leaves only the lambda. The entry is then never added,
        // so the final comparison fails as well.
        ASSERT_TRUE(r);
        seen.push_back("friends:" + r->leaderboards.at(0).player->name + ":" +
                       std::string(NetworkErrorMessageName(m)));
      },
      true);
  network->RequestAllRankings(
      [&](std::optional<RankingSchema> r, NetworkErrorMessage m) {
        ASSERT_TRUE(r);
        seen.push_back("all:" + r->leaderboards.at(0).player->name + ":" +
                       std::string(NetworkErrorMessageName(m)));
      },
      true);
  network->BatchRequest();
  net::HttpHeaders echo;
  echo.Add("x-quillmere-request-id", "1");
  // Results are listed in the order the reads were queued. Each inner body is JSON text held in a
  // string, hence the escaped quotes, and has its own code besides the outer 200.
  fake->Reply(
      0, 200,
      R"({"batchResults":[)"
      R"({"response":{"code":200,"body":"{\"leaderboards\":[{\"player\":{\"name\":\"F\"}}]}"}},)"
      R"({"response":{"code":200,"body":"{\"leaderboards\":[{\"player\":{\"name\":\"A\"}}]}"}}]})",
      echo);
  Frame();
  EXPECT_EQ(seen, (std::vector<std::string>{"friends:F:Success", "all:A:Success"}));
}

// The items read is queued first so that a batch is already pending when the other two calls are
// made. A count of 3 would mean it was not held back; less than 2 would mean that the pending
// batch delayed the others.
TEST_F(EndpointRequestTest, WritesAndUnbatchedEndpointsIgnoreNoBatchQueue) {
  network->RequestItems({}, true);
  network->RequestSpin({});
  network->RequestCurrentActivities({});
  EXPECT_EQ(fake->Count(), 2u) << "the spin and the event read go at once; the items wait";
}

// --- Replies reach the typed callback ------------------------------------------------------

TEST_F(EndpointRequestTest, ListRepliesAreTopLevelArrays) {
  // Starting empty lets the test tell a callback that never ran, or ran without a record, from one
  // that delivered an empty list.
  std::optional<std::vector<ItemSchema>> items;
  network->RequestItems([&](auto r, NetworkErrorMessage) { items = std::move(r); }, false);
  std::optional<std::vector<ActivitySchema>> events;
  network->RequestCurrentActivities([&](auto r, NetworkErrorMessage) { events = std::move(r); });
  // The amount 5000000000 does not fit in 32 bits, so the check below also shows that the field is
  // not narrowed.
  fake->Reply(0, 200, R"([{"id":1,"amount":5000000000},{"id":2,"amount":12}])");
  fake->Reply(1, 200, R"([{"id":4,"games":[{"id":9,"play":"wheel"}]}])");
  Frame();
  ASSERT_TRUE(items);
  ASSERT_EQ(items->size(), 2u);
  EXPECT_EQ((*items)[0].amount, 5000000000);
  ASSERT_TRUE(events);
  ASSERT_EQ(events->at(0).games.size(), 1u);
  EXPECT_EQ(events->at(0).games[0].play, ActivityGameType::wheel) << "a name reads as its number";
}

// An unrecognised spinId must neither fail the parse nor be replaced by a default: 42 goes in and
// 42 comes out.
TEST_F(EndpointRequestTest, SpinIdOutsideTheKnownResultsPassesUnchanged) {
  std::optional<SlotSchema> slot;
  network->RequestSpin([&](auto r, NetworkErrorMessage) { slot = std::move(r); });
  fake->Reply(0, 200, R"({"spinResult":{"spinId":42}})");
  Frame();
  // Both levels are checked before the id is read, as either the whole record or its spinResult
  // could be absent.
  ASSERT_TRUE(slot && slot->spinResult);
  EXPECT_EQ(slot->spinResult->spinId, 42);
}

// The id 10000000000 is above even the unsigned 32-bit limit of 4294967295. One such field in one
// mail is enough to lose the whole record, although the HTTP status is 200.
TEST_F(EndpointRequestTest, MailSenderIdBeyond32BitsFailsTheWholeMailbox) {
  std::optional<NetworkErrorMessage> message;
  // Starts as true so that the final check fails if the callback never runs.
  bool hadRecord = true;
  network->RequestMails(
      [&](std::optional<MailsSchema> r, NetworkErrorMessage m) {
        hadRecord = r.has_value();
        message = m;
      },
      false);
  fake->Reply(0, 200, R"({"mails":[{"_id":"m","sender":{"facebookId":10000000000}}]})");
  Frame();
  EXPECT_EQ(message, NetworkErrorMessage::JSON_PARSE_FAILED);
  EXPECT_FALSE(hadRecord);
}

// The replies pair status and body so that only the status can explain the result: 200 with text
// that is not JSON is Success, 500 with valid JSON is RESULT_ERROR, 200 with an error in the body
// is true, and 404 is false.
TEST_F(EndpointRequestTest, CodeAndFlagEndpointsReportOnlyTheTransportOutcome) {
  std::vector<NetworkErrorMessage> deletes;
  std::vector<bool> invitations;
  network->RequestDeleteMails(MailType::reward,
                              [&](NetworkErrorMessage m) { deletes.push_back(m); });
  network->RequestDeleteMails(MailType::reward,
                              [&](NetworkErrorMessage m) { deletes.push_back(m); });
  network->SendFriendInvitation("u", [&](bool ok) { invitations.push_back(ok); });
  // The first false declines the invitation; the bool passed to the callback tells whether the
  // request succeeded, not which choice was made.
  network->ConfirmFriendInvitation("u", false, [&](bool ok) { invitations.push_back(ok); });
  fake->Reply(0, 200, "not json at all");
  fake->Reply(1, 500, "{}");
  fake->Reply(2, 200, R"({"error":"refused in the body"})");
  fake->Reply(3, 404, "");
  Frame();
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(deletes,
            (std::vector{NetworkErrorMessage::Success, NetworkErrorMessage::RESULT_ERROR}));
  EXPECT_EQ(invitations, (std::vector{true, false}));
}

// Needs no fixture, since the function is static. These names are also the "type" text in the
// delete requests above; a value with no name, such as 7, comes out as its decimal digits.
TEST(MailTypeNameTest, UsesTheValueNameOrItsNumber) {
  EXPECT_EQ(NetworkModule::MailTypeName(MailType::notification), "notification");
  EXPECT_EQ(NetworkModule::MailTypeName(MailType::reward), "reward");
  EXPECT_EQ(NetworkModule::MailTypeName(static_cast<MailType>(7)), "7");
}

}  // namespace
}  // namespace game
