/*
 * Drives NetworkModule through a fake transport, so requests can be inspected and answers chosen
 * without a socket. A test sends, looks up the request by its index in sending order, gives the
 * fake an answer and calls Frame to let the callbacks run. Captured records what a callback
 * received. The later parts add a fixture for batched reads, which are matched to their replies by
 * an echoed number, and a log for picture downloads.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/LogCapture.h"
#include "platform/engine/TestRuntime.h"
#include "platform/net/FakeTransport.h"
#include "src/framework/GameTime.h"
#include "src/network/NetworkModule.h"
#include "src/network/schemas/BuildSchema.h"
#include "src/network/schemas/BuildWithoutIdSchema.h"
#include "src/network/schemas/InvitationScehma.h"
#include "src/network/schemas/TakeMailRewardSchema.h"
#include "tests/platform/engine/DoomedOwners.h"
#include "tests/support/PngBytes.h"

namespace game {
namespace {

using net::HttpMethod;

constexpr char kProductionUrl[] = "https://prod.example.test";
constexpr char kStagingUrl[] = "https://dev.example.test:8443";
constexpr int64_t kDeviceStartMs = 1767225600000;

net::HttpHeaders Headers(std::initializer_list<std::pair<std::string, std::string>> lines) {
  net::HttpHeaders headers;
  for (const auto& [name, value] : lines)
    headers.Add(name, value);
  return headers;
}

// Keeps the last answer and counts the calls. The callback holds a pointer to this object, so it
// must stay in place until the reply has been handled. The message starts as Success, so a test
// that expects Success must also look at the count or the record to know that the callback ran.
template <class Reply>
struct Captured {
  int calls = 0;
  std::optional<Reply> record;
  NetworkErrorMessage message = NetworkErrorMessage::Success;

  NetworkModule::Retrieve<Reply> Callback() {
    return [this](std::optional<Reply> r, NetworkErrorMessage m) {
      ++calls;
      record = std::move(r);
      message = m;
    };
  }
};

class NetworkModuleTest : public testing::Test {
 protected:
  // Member initialisers run before this body, so the module already exists when the device clock
  // is set to its fixed start.
  NetworkModuleTest() { runtime.GetClock().SetUtcNowMs(kDeviceStartMs); }

  // The keys differ from server to server, so a request's pin shows which entry it was built from.
  // Index 0 is in use until a test switches.
  std::unique_ptr<NetworkModule> MakeModule(int64_t timeoutMs = 15000) {
    NetworkModule::Options options;
    options.transport = fake;
    options.time = &gameTime;
    options.timeoutMs = timeoutMs;
    options.servers = {{"", kProductionUrl, "AAAA01"},
                       {"", kStagingUrl, "BBBB02"},
                       {"", "https://dev.example.test", "CCCC03"},
                       {"", "https://127.0.0.1", "DDDD04"}};
    options.pictureHosts = {"pictures.example.test"};
    options.maxPictureBytes = 1000;
    auto module = std::make_unique<NetworkModule>(std::move(options));
    module->SetTokenProvider([this] { return token; });
    return module;
  }

  // Answers go through the frame loop, as they do in the game.
  void Frame() {
    // Tests assert right after Frame returns, so these two steps together must have delivered the
    // answers given to the fake.
    runtime.Frame(10);
    fake->Pump();
  }

  // The order of these members matters. The last initialiser calls MakeModule, which reads the
  // transport, the game time and the token provider's target, so they must be declared above it.
  // Destruction runs in reverse, so the module goes before what it points to.
  engine::TestRuntime runtime;
  std::shared_ptr<net::FakeTransport> fake = std::make_shared<net::FakeTransport>();
  GameTime gameTime;
  std::string token = "token-abc";
  std::unique_ptr<NetworkModule> network = MakeModule();
};

// Requests 0 to 4 are checked by index, in the order of the sends below. The first goes out with
// an empty token, the rest with a real one.
TEST_F(NetworkModuleTest, FactoriesFollowTheHeaderRules) {
  token = "";
  network->SendGet<PlayerSchema>("/player", {});
  token = "token-abc";
  network->SendGet<PlayerSchema>("/player", {});
  network->SendWithoutBody<RaidSchema>(HttpMethod::Post, "/raid", {});
  network->SendWithBody<PlayerSchema>(HttpMethod::Post, "/build", BuildSchema{2, 0, 7}, {});
  network->SendCodeOnly(HttpMethod::Delete, "/mails", R"({"type":"reward"})", {});
  ASSERT_EQ(fake->Count(), 5u);

  const auto& anonymousGet = fake->Request(0);
  EXPECT_FALSE(anonymousGet.headers.Contains("id-token")) << "no header at all, not an empty one";
  EXPECT_EQ(anonymousGet.url, std::string(kProductionUrl) + "/api/v1/player");
  EXPECT_EQ(fake->Request(1).headers.Find("id-token").value_or(""), "token-abc");

  // A POST without a body must not announce a content type.
  const auto& raid = fake->Request(2);
  EXPECT_EQ(raid.method, HttpMethod::Post);
  EXPECT_EQ(raid.headers.Find("id-token").value_or(""), "token-abc");
  EXPECT_TRUE(raid.body.empty());
  EXPECT_FALSE(raid.headers.Contains("Content-Type"));

  const auto& build = fake->Request(3);
  EXPECT_EQ(build.body, R"({"landId":2,"level":0,"buildingId":7})");
  EXPECT_EQ(build.headers.Find("Content-Type").value_or(""), "application/json");

  const auto& del = fake->Request(4);
  EXPECT_EQ(del.method, HttpMethod::Delete);
  EXPECT_EQ(del.body, R"({"type":"reward"})");
  // The answer to a code-only call is decided by the status, so the transport is told to drop the
  // body.
  EXPECT_TRUE(del.discardBody);

  // These settings hold for all five requests, whichever send function built them.
  for (const auto& sent : fake->Requests()) {
    EXPECT_TRUE(sent.request.pinned);
    EXPECT_EQ(sent.request.pinnedRsaKeyHex, "AAAA01");
    EXPECT_EQ(sent.request.timeoutMs, 15000);
    EXPECT_FALSE(sent.request.verbose);
  }
}

// Bodies are compared as text, so a changed member order fails even though the JSON would mean the
// same. SendWithBody takes a record, while SendFlagOnly takes text that is already written.
TEST_F(NetworkModuleTest, RequestBodiesKeepDeclaredMemberOrder) {
  network->SendWithBody<PlayerSchema>(HttpMethod::Post, "/build", BuildWithoutIdSchema{2, 1}, {});
  network->SendFlagOnly(HttpMethod::Post, "/confirm/friend",
                        json::Writer::Write(InvitationScehma{"u1", true}), {});
  TakeMailRewardSchema takeAll;
  // The list of ids is left empty and must still be written, as [].
  takeAll.isTakeAll = true;
  network->SendWithBody<MailRewardsSchema>(HttpMethod::Post, "/mails/takeouts", takeAll, {});
  EXPECT_EQ(fake->Request(0).body, R"({"landId":2,"level":1})");
  EXPECT_EQ(fake->Request(1).body, R"({"uid":"u1","reject":true})");
  EXPECT_EQ(fake->Request(2).body, R"({"isTakeAll":true,"ids":[]})");
}

// The cases build on one another in a single module. With four servers, 4 is one past the end and
// -1 is below the start, so both leave server 0 in use. After the switch to 1, index 7 leaves
// server 1 in use: a refused index keeps the current server and does not go back to the first.
TEST_F(NetworkModuleTest, ServerSwitchTakesOnlyValidIndexes) {
  struct Case {
    int index;
    const char* expectedUrl;
    const char* expectedPin;
  };
  for (const Case& c : {Case{4, kProductionUrl, "AAAA01"}, Case{-1, kProductionUrl, "AAAA01"},
                        Case{1, kStagingUrl, "BBBB02"}, Case{7, kStagingUrl, "BBBB02"}}) {
    network->ChangeServerEndPointIndex(c.index);
    EXPECT_EQ(network->ServerEndPoint(), c.expectedUrl) << c.index;
    network->SendGet<PlayerSchema>("/player", {});
    EXPECT_EQ(fake->Requests().back().request.url, std::string(c.expectedUrl) + "/api/v1/player");
    EXPECT_EQ(fake->Requests().back().request.pinnedRsaKeyHex, c.expectedPin);
  }
  ASSERT_EQ(network->ServerList().size(), 4u);
  EXPECT_EQ(network->ServerList()[0].name, "Online Server");
  EXPECT_EQ(network->ServerList()[3].name, "LocalHost");
}

// The handler notes the offset while it runs. It equals the offset read afterwards only if the
// clock was corrected first. Status 500 shows that failed replies correct it too.
TEST_F(NetworkModuleTest, EveryReplyCorrectsTheClockBeforeItsHandlerRuns) {
  int64_t offsetSeenByHandler = 0;
  Captured<PlayerSchema> captured;
  auto callback = captured.Callback();
  network->SendGet<PlayerSchema>("/player",
                                 [&](std::optional<PlayerSchema> r, NetworkErrorMessage m) {
                                   offsetSeenByHandler = gameTime.DifferenceMs();
                                   callback(std::move(r), m);
                                 });
  const int64_t serverMs = kDeviceStartMs + 60000;
  // The header name has capitals here and none in other tests, so the lookup must ignore case.
  fake->Reply(0, 500, "{}",
              Headers({{"X-Quillmere-Response-Timestamp", std::to_string(serverMs)}}));
  Frame();
  EXPECT_EQ(captured.calls, 1);
  EXPECT_EQ(captured.message, NetworkErrorMessage::RESULT_ERROR);
  EXPECT_FALSE(captured.record);
  EXPECT_EQ(gameTime.DifferenceMs(), offsetSeenByHandler);
  // The offset is the server's time less the device's time when the reply is handled, so the frame
  // that passes first may take some milliseconds off 60000.
  EXPECT_NEAR(static_cast<double>(gameTime.DifferenceMs()), 60000.0, 20.0);
}

// Starts from an offset of about 5000 ms, so a bad header that reset it to zero would show. The
// values cover empty text, trailing and leading characters, a fraction with exponent, letters, and
// twenty digits, which is more than a 64-bit integer holds.
TEST_F(NetworkModuleTest, ABadTimeHeaderLeavesTheOffsetAlone) {
  gameTime.UpdateTimeDifference(runtime.GetClock().UtcNowMs() + 5000);
  const int64_t before = gameTime.DifferenceMs();
  for (const char* bad : {"", "12x", " 123", "1.5e12", "abc", "99999999999999999999"}) {
    network->SendGet<PlayerSchema>("/player", {});
    // Count() - 1 is the request just sent, because the fake keeps the earlier ones.
    fake->Reply(fake->Count() - 1, 200, "{}", Headers({{"x-quillmere-response-timestamp", bad}}));
    Frame();
    EXPECT_EQ(gameTime.DifferenceMs(), before) << bad;
  }
}

// One reply and what the callback should get. Message and record are separate expectations because
// a null body gives Success without a record.
struct ReplyCase {
  const char* name;
  net::HttpOutcome outcome;
  long status;
  const char* body;
  NetworkErrorMessage message;
  bool hasRecord;
};

class TypedReplyTest : public NetworkModuleTest, public testing::WithParamInterface<ReplyCase> {};

// The fixture is built anew for each case, so the request is at index 0.
TEST_P(TypedReplyTest, GivesRecordAndCode) {
  const ReplyCase& c = GetParam();
  Captured<PlayerSchema> captured;
  network->SendGet<PlayerSchema>("/player", captured.Callback());
  net::HttpResponse response;
  response.outcome = c.outcome;
  response.status = c.status;
  response.body = c.body;
  fake->Reply(0, response);
  Frame();
  EXPECT_EQ(captured.calls, 1);
  EXPECT_EQ(captured.message, c.message);
  EXPECT_EQ(captured.record.has_value(), c.hasRecord);
}

// A reply passes three gates: the outcome must be Completed, the status must not be an error, and
// the body must parse. Incomplete fails at the first although its 200 and {} look good,
// Unauthorised fails at the second, and an empty body fails at the third. A 302 passes, and its {}
// gives a record with default members. The names become part of the test names, so they must be
// unique and plain letters or digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypedReplyTest,
    testing::Values(ReplyCase{"NullBody", net::HttpOutcome::Completed, 200, " null ",
                              NetworkErrorMessage::Success, false},
                    ReplyCase{"EmptyObject", net::HttpOutcome::Completed, 200, "{}",
                              NetworkErrorMessage::Success, true},
                    ReplyCase{"CutOff", net::HttpOutcome::Completed, 200, R"({"name":"a)",
                              NetworkErrorMessage::JSON_PARSE_FAILED, false},
                    ReplyCase{"EmptyBody", net::HttpOutcome::Completed, 200, "",
                              NetworkErrorMessage::JSON_PARSE_FAILED, false},
                    ReplyCase{"WrongKind", net::HttpOutcome::Completed, 200,
                              R"({"coinCount":"lots"})", NetworkErrorMessage::JSON_PARSE_FAILED,
                              false},
                    ReplyCase{"Unauthorised", net::HttpOutcome::Completed, 401, "{}",
                              NetworkErrorMessage::RESULT_ERROR, false},
                    ReplyCase{"RedirectIsNotAnError", net::HttpOutcome::Completed, 302, "{}",
                              NetworkErrorMessage::Success, true},
                    ReplyCase{"NoReply", net::HttpOutcome::NoReply, 0, "",
                              NetworkErrorMessage::RESULT_ERROR, false},
                    ReplyCase{"Incomplete", net::HttpOutcome::Incomplete, 200, "{}",
                              NetworkErrorMessage::RESULT_ERROR, false}),
    [](const testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.name); });

// Covers a top-level member, a member of a nested record and a name with a leading underscore.
TEST_F(NetworkModuleTest, RecordMembersMatchIgnoringCase) {
  Captured<PlayerSchema> captured;
  network->SendGet<PlayerSchema>("/player", captured.Callback());
  fake->Reply(0, 200, R"({"NAME":"Mia","CoinCount":12,"city":{"CITYLEVEL":3},"_ID":"u9"})");
  Frame();
  ASSERT_TRUE(captured.record);
  EXPECT_EQ(captured.record->name, "Mia");
  EXPECT_EQ(captured.record->coinCount, 12);
  EXPECT_EQ(captured.record->_id, "u9");
  ASSERT_TRUE(captured.record->city);
  EXPECT_EQ(captured.record->city->cityLevel, 3);
}

// One replacement character, the bytes EF BF BD, stands for each bad byte, not for each broken
// sequence. FF can never occur in UTF-8 and gives one. E6 97 is a three-byte character cut short
// after two bytes and gives two. The broken member name C3 matches no member and must not spoil
// the rest of the record.
TEST_F(NetworkModuleTest, IllFormedUtf8ReachesCallbacksRepaired) {
  Captured<PlayerSchema> single;
  network->SendGet<PlayerSchema>("/player", single.Callback());
  fake->Reply(0, 200, "{\"name\":\"M\xFFia\",\"\xC3\":1,\"_id\":\"u\xE6\x97\"}");
  Frame();
  ASSERT_TRUE(single.record);
  EXPECT_EQ(single.record->name, "M\xEF\xBF\xBDia");
  EXPECT_EQ(single.record->_id, "u\xEF\xBF\xBD\xEF\xBF\xBD");

  // Inside a batch the entry's body is a string of the batch reply: repaired there too.
  Captured<PlayerSchema> batched;
  // This batch is request 1 of the fake, after the single read, but carries batch number 1: single
  // requests use up no batch numbers.
  network->SendGet<PlayerSchema>("/player", batched.Callback(), true);
  network->BatchRequest();
  net::HttpHeaders headers;
  headers.Add("x-quillmere-request-id", "1");
  // The entry's body is JSON inside a JSON string, hence the double escaping. F4 90 would start a
  // character beyond the Unicode range, so both bytes are replaced.
  fake->Reply(1, 200,
              "{\"batchResults\":[{\"response\":{\"code\":200,"
              "\"body\":\"{\\\"name\\\":\\\"\xF4\x90\\\"}\"}}]}",
              headers);
  Frame();
  ASSERT_TRUE(batched.record);
  EXPECT_EQ(batched.record->name, "\xEF\xBF\xBD\xEF\xBF\xBD");
}

// The callback travels in a std::any, so a wrong type shows up only at run time. Both calls, one
// with a callback of another type and one with an empty any, must return without throwing or
// calling anything.
TEST_F(NetworkModuleTest, CallbackOfAnotherTypeIsNotCalled) {
  Captured<PlayerSchema> wrongType;
  // A list callback handed to the single-player handler: the reply is read and dropped.
  NetworkModule::RetrievePlayerListSchema listCallback = [&](auto, auto) { ++wrongType.calls; };
  NetworkModule::OnReply<PlayerSchema>(TransportResult::Success, std::string("{}"), 0,
                                       std::any(listCallback));
  NetworkModule::OnReply<PlayerSchema>(TransportResult::Success, std::string("{}"), 0, std::any());
  EXPECT_EQ(wrongType.calls, 0);
}

// The status alone decides. Text that is not JSON gives Success with a 200, and a body that speaks
// of an error still gives true. The refused or missing replies give RESULT_ERROR and false.
TEST_F(NetworkModuleTest, CodeAndFlagCallsNeverReadTheBody) {
  std::vector<NetworkErrorMessage> codes;
  std::vector<bool> flags;
  network->SendCodeOnly(HttpMethod::Delete, "/mails", "{}",
                        [&](NetworkErrorMessage m) { codes.push_back(m); });
  network->SendCodeOnly(HttpMethod::Delete, "/mails", "{}",
                        [&](NetworkErrorMessage m) { codes.push_back(m); });
  network->SendFlagOnly(HttpMethod::Post, "/invite/friend", "{}",
                        [&](bool ok) { flags.push_back(ok); });
  network->SendFlagOnly(HttpMethod::Post, "/invite/friend", "{}",
                        [&](bool ok) { flags.push_back(ok); });
  fake->Reply(0, 200, "not json at all");
  fake->Reply(1, 500, "");
  fake->Reply(2, 200, R"({"error":"refused"})");
  fake->FailNoReply(3);
  Frame();
  EXPECT_EQ(codes, (std::vector{NetworkErrorMessage::Success, NetworkErrorMessage::RESULT_ERROR}));
  EXPECT_EQ(flags, (std::vector{true, false}));
}

TEST_F(NetworkModuleTest, HandlersRunInArrivalOrder) {
  std::vector<std::string> order;
  auto record = [&](const char* name) {
    // The generic lambda has no fixed signature, so it is wrapped in the callback type that
    // SendGet takes for a player.
    return NetworkModule::RetrievePlayerSchema(
        [&order, name](auto, auto) { order.push_back(name); });
  };
  network->SendGet<PlayerSchema>("/player", record("first"));
  network->SendGet<PlayerSchema>("/friend/u2", record("second"));
  runtime.Step(30);
  fake->Reply(1, 200, "{}");
  Frame();
  fake->Reply(0, 200, "{}");
  Frame();
  EXPECT_EQ(order, (std::vector<std::string>{"second", "first"}));
}

// The test's own pointer keeps the fake alive after the module is destroyed, so the reply still
// arrives and finds nobody to tell.
TEST_F(NetworkModuleTest, ARequestOutlivingTheModuleCallsNothing) {
  Captured<PlayerSchema> captured;
  network->SendGet<PlayerSchema>("/player", captured.Callback());
  network.reset();
  fake->Reply(0, 200, "{}");
  Frame();
  EXPECT_EQ(captured.calls, 0);
}

// Every reply kind, single and batched, given to an owner that is gone before the answer.
TEST_F(NetworkModuleTest, RepliesForAnOwnerGoneBeforeTheyArriveRunNothing) {
  for (const enginetest::OwnerKind kind : enginetest::kOwnerKinds) {
    SCOPED_TRACE(NameOf(kind));
    enginetest::DoomedOwners owners(runtime);
    const auto doomed = owners.Make(kind);
    int ran = 0;
    // Takes any arguments, so one lambda serves the record, code and flag callbacks alike.
    auto count = [&ran, calls = doomed.calls](auto&&...) {
      ++ran;
      ++*calls;
    };
    // The fake counts on through the rounds of this loop, so indexes are taken relative to the
    // start of the round.
    const size_t first = fake->Count();
    network->RequestPlayerData({doomed.owner, count});
    network->RequestDeleteMails(MailType::reward, {doomed.owner, count});
    network->SendFriendInvitation("u2", {doomed.owner, count});
    network->RequestMails({doomed.owner, count}, true);
    network->RequestItems({doomed.owner, count}, true);
    network->BatchRequest();
    // Three single requests and one batch that carries the two queued reads make four. The owners
    // die only after these are sent.
    ASSERT_EQ(fake->Count(), first + 4);
    owners.KillAll();
    for (size_t i = first; i < first + 3; ++i)
      fake->Reply(i, 200, "{}");
    // The counter already stands at the next number once a batch is sent, so the batch just sent
    // is one less: 2 - 1 = 1 in the first round.
    fake->Reply(
        first + 3, 200, R"({"batchResults":[]})",
        Headers({{"x-quillmere-request-id", std::to_string(network->CurrentBatchNumber() - 1)}}));
    Frame();
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(network->OutstandingBatchCount(), 0u) << "the batch was answered, only unheard";
  }
}

// --- batching ---

class BatchTest : public NetworkModuleTest {
 protected:
  // The reads have three different record types, and their order here is the order in which a
  // batch reply's results are handed out. The last argument queues a read instead of sending it.
  void QueueThree() {
    network->SendGet<DailyLoginSchema>("/daily/bonus", daily.Callback(), true);
    network->SendGet<std::vector<ItemSchema>>("/player/items", items.Callback(), true);
    network->SendGet<MailsSchema>("/mails?limit=50&offset=0", mails.Callback(), true);
  }

  // The body text goes in as it is, so a caller must bring the JSON quotes. Passing "[]" with its
  // quotes gives a string, as the server would send it; passing {} without quotes gives an object,
  // which one test below uses as a malformed entry.
  static std::string Entry(int code, const std::string& bodyJsonString) {
    return R"({"request":{"url":"/x","method":"GET"},"response":{"code":)" + std::to_string(code) +
           R"(,"body":)" + bodyJsonString + "}}";
  }

  // A null echo leaves the header out altogether.
  void ReplyBatch(size_t index, const std::string& results, const char* echo) {
    net::HttpHeaders headers;
    if (echo)
      headers.Add("X-Quillmere-Request-Id", echo);
    fake->Reply(index, 200, R"({"batchResults":[)" + results + "]}", headers);
    Frame();
  }

  Captured<DailyLoginSchema> daily;
  Captured<std::vector<ItemSchema>> items;
  Captured<MailsSchema> mails;
};

// An empty queue must not use up a number either.
TEST_F(BatchTest, NothingQueuedSendsNothing) {
  network->BatchRequest();
  EXPECT_EQ(fake->Count(), 0u);
  EXPECT_EQ(network->CurrentBatchNumber(), 1);
}

// The entries carry the path with its /api/v1 prefix but no host, since the batch itself goes to
// the server. The text comparison also fixes the order of the reads.
TEST_F(BatchTest, QueuedReadsTravelAsOnePostNumberedFromOne) {
  QueueThree();
  EXPECT_EQ(fake->Count(), 0u) << "queued reads are never sent themselves";
  network->BatchRequest();
  ASSERT_EQ(fake->Count(), 1u);
  const auto& batch = fake->Request(0);
  EXPECT_EQ(batch.method, HttpMethod::Post);
  EXPECT_EQ(batch.url, std::string(kProductionUrl) + "/api/v1/batch");
  EXPECT_EQ(batch.headers.Find("x-quillmere-request-id").value_or(""), "1");
  EXPECT_EQ(batch.headers.Find("id-token").value_or(""), "token-abc");
  EXPECT_EQ(batch.headers.Find("Content-Type").value_or(""), "application/json");
  EXPECT_TRUE(batch.pinned);
  EXPECT_EQ(batch.body, R"({"batch":[{"url":"/api/v1/daily/bonus","method":"GET"},)"
                        R"({"url":"/api/v1/player/items","method":"GET"},)"
                        R"({"url":"/api/v1/mails?limit=50&offset=0","method":"GET"}]})");
  network->SendGet<MailsSchema>("/mails?limit=50&offset=0", {}, true);
  network->BatchRequest();
  EXPECT_EQ(fake->Request(1).headers.Find("x-quillmere-request-id").value_or(""), "2");
}

// Reads belong to the server in use when they were queued. Their failures are checked without a
// Frame, so the callbacks must have run by the time BatchRequest returns.
TEST_F(BatchTest, ReadsQueuedBeforeAServerSwitchFailAtOnceAndNeverTravel) {
  QueueThree();
  network->ChangeServerEndPointIndex(1);
  network->BatchRequest();
  EXPECT_EQ(fake->Count(), 0u) << "no empty batch goes to the new server";
  EXPECT_EQ(network->OutstandingBatchCount(), 0u);
  for (const auto* callbackMessage : {&daily.message, &items.message, &mails.message})
    EXPECT_EQ(*callbackMessage, NetworkErrorMessage::RESULT_ERROR);
  EXPECT_EQ(daily.calls + items.calls + mails.calls, 3);

  // A mixed queue sends only the reads of the server now in use, and its reply matches them.
  network->ChangeServerEndPointIndex(0);
  // The daily read is queued for server 0 and the items read for server 1. Only the second is
  // sent, while the first fails and brings the daily count from 1 to 2.
  network->SendGet<DailyLoginSchema>("/daily/bonus", daily.Callback(), true);
  network->ChangeServerEndPointIndex(1);
  network->SendGet<std::vector<ItemSchema>>("/player/items", items.Callback(), true);
  network->BatchRequest();
  EXPECT_EQ(daily.calls, 2);
  ASSERT_EQ(fake->Count(), 1u);
  EXPECT_EQ(fake->Request(0).url, std::string(kStagingUrl) + "/api/v1/batch");
  EXPECT_EQ(fake->Request(0).body, R"({"batch":[{"url":"/api/v1/player/items","method":"GET"}]})");
  // The echo is 1 because the earlier call sent nothing and took no number. The single result must
  // go to the items read, not to the daily read queued before it.
  ReplyBatch(0, Entry(200, R"("[]")"), "1");
  EXPECT_EQ(items.message, NetworkErrorMessage::Success);
}

// The failed entry has a body that would parse, so the missing record shows that the code is
// looked at first. The entries on either side keep their own results.
TEST_F(BatchTest, AnEntryWithCode404FailsOnlyThatEntry) {
  QueueThree();
  network->BatchRequest();
  ReplyBatch(0,
             Entry(200, R"("{\"canSign\":true}")") + "," + Entry(404, R"("[]")") + "," +
                 Entry(200, R"("null")"),
             "1");
  EXPECT_EQ(daily.message, NetworkErrorMessage::Success);
  ASSERT_TRUE(daily.record);
  EXPECT_TRUE(daily.record->canSign);
  EXPECT_EQ(items.message, NetworkErrorMessage::RESULT_ERROR);
  EXPECT_FALSE(items.record);
  EXPECT_EQ(mails.calls, 1);
  EXPECT_EQ(mails.message, NetworkErrorMessage::Success);
  EXPECT_FALSE(mails.record) << "a null body inside a batch is no record with Success";
  EXPECT_EQ(network->OutstandingBatchCount(), 0u);
}

// A malformed reply is refused as a whole: one bad entry between two good ones fails all three,
// unlike an entry that merely reports an error code. The cases share one module, so the batch
// number and the request index grow from round to round and are read back from the module and the
// fake.
TEST_F(BatchTest, ReplyThatCannotBeMatchedFailsEveryEntry) {
  struct Case {
    const char* name;
    std::string results;
    bool wrapInObject;
  };
  const std::string good = Entry(200, R"("{}")");
  for (const Case& c :
       {Case{"TooFewResults", good + "," + good, true},
        Case{"BodyIsAnObject", good + "," + Entry(200, "{}") + "," + good, true},
        Case{"CodeIsText", good + R"(,{"response":{"code":"abc","body":"{}"}},)" + good, true},
        Case{"NotJson", "", false}}) {
    // Assigning a fresh value resets the counts but keeps the objects where they are, so the
    // callbacks made from them point to the right place.
    daily = {};
    items = {};
    mails = {};
    QueueThree();
    network->BatchRequest();
    net::HttpHeaders headers =
        Headers({{"x-quillmere-request-id", std::to_string(network->CurrentBatchNumber() - 1)}});
    fake->Reply(fake->Count() - 1, 200,
                c.wrapInObject ? R"({"batchResults":[)" + c.results + "]}" : "<html>", headers);
    Frame();
    for (NetworkErrorMessage m : {daily.message, items.message, mails.message}) {
      EXPECT_EQ(m, NetworkErrorMessage::RESULT_ERROR) << c.name;
    }
    // Three calls in total, so a read that was failed is not answered a second time.
    EXPECT_EQ(daily.calls + items.calls + mails.calls, 3) << c.name;
  }
}

// The null holds the third place, so the reply still has three results and is matched entry by
// entry. Other success codes such as 201 and 204 count as failures here, unlike the status of a
// single reply.
TEST_F(BatchTest, OnlyCodeExactly200Succeeds) {
  QueueThree();
  network->BatchRequest();
  ReplyBatch(0, Entry(201, R"("{}")") + "," + Entry(204, R"("[]")") + ",null", "1");
  EXPECT_EQ(daily.message, NetworkErrorMessage::RESULT_ERROR);
  EXPECT_EQ(items.message, NetworkErrorMessage::RESULT_ERROR);
  EXPECT_EQ(mails.message, NetworkErrorMessage::RESULT_ERROR) << "a missing result fails its entry";
}

// A reply without a number could belong to either batch, so the module can trust no pairing and
// fails both.
TEST_F(BatchTest, AMissingEchoFailsEveryOutstandingBatch) {
  QueueThree();
  network->BatchRequest();  // batch 1: daily, items, mails
  Captured<RankingSchema> ranking;
  network->SendGet<RankingSchema>("/player/leaderboards", ranking.Callback(), true);
  network->BatchRequest();  // batch 2
  fake->FailNoReply(0);     // batch 1 times out: no headers at all
  Frame();
  EXPECT_EQ(daily.message, NetworkErrorMessage::RESULT_ERROR);
  EXPECT_EQ(mails.calls, 1);
  EXPECT_EQ(ranking.calls, 1);
  EXPECT_EQ(ranking.message, NetworkErrorMessage::RESULT_ERROR);
  EXPECT_EQ(network->OutstandingBatchCount(), 0u);
  // Numbers go on from 3. If they began again at 1, a late reply to an old batch could be taken
  // for the answer to a new one.
  EXPECT_EQ(network->CurrentBatchNumber(), 3) << "the number is not reset";
  // The count below stays at 1, so the late reply is dropped without a second call.
  ReplyBatch(1, Entry(200, R"("{}")"), "2");  // batch 2's real reply finds no list
  EXPECT_EQ(ranking.calls, 1);
}

// The counterpart of the test above: with its number echoed, a failed reply can be tied to batch
// 1, and batch 2 goes on waiting.
TEST_F(BatchTest, AFailedBatchThatKeepsItsNumberFailsOnlyItself) {
  QueueThree();
  network->BatchRequest();
  Captured<RankingSchema> ranking;
  network->SendGet<RankingSchema>("/player/leaderboards", ranking.Callback(), true);
  network->BatchRequest();
  fake->Reply(0, 500, "", Headers({{"x-quillmere-request-id", "1"}}));
  Frame();
  EXPECT_EQ(daily.message, NetworkErrorMessage::RESULT_ERROR);
  EXPECT_EQ(ranking.calls, 0);
  EXPECT_EQ(network->OutstandingBatchCount(), 1u);
}

// Batch 1 gets no echo, so whatever is outstanding at that point is failed, and its handler sends
// batch 2 in the middle of this. The new batch must not be swept up with the old one, or its real
// reply would find no list.
TEST_F(BatchTest, AHandlerMaySendTheNextBatchWhileOneIsBeingFailed) {
  Captured<RankingSchema> next;
  NetworkModule::RetrieveDailyLoginSchema refreshAgain = [&](auto, auto) {
    network->SendGet<RankingSchema>("/player/leaderboards", next.Callback(), true);
    network->BatchRequest();
  };
  network->SendGet<DailyLoginSchema>("/daily/bonus", refreshAgain, true);
  network->BatchRequest();
  fake->FailNoReply(0);
  Frame();
  ASSERT_EQ(fake->Count(), 2u);
  EXPECT_EQ(network->OutstandingBatchCount(), 1u) << "the batch sent from the handler survives";
  ReplyBatch(1, Entry(200, R"("{\"ranking\":4}")"), "2");
  EXPECT_EQ(next.message, NetworkErrorMessage::Success);
  ASSERT_TRUE(next.record);
  EXPECT_EQ(next.record->ranking, 4);
}

// The exception has to be caught around each handler's call. If it left the loop, the items read
// would never be answered. The log keeps the text of the exception, so the failure is not silent.
TEST_F(BatchTest, AThrowingHandlerDoesNotKeepTheNextEntryFromItsReply) {
  engine::LogCapture log;
  NetworkModule::RetrieveDailyLoginSchema throwing = [](auto, auto) {
    throw std::runtime_error("feature broke");
  };
  network->SendGet<DailyLoginSchema>("/daily/bonus", throwing, true);
  network->SendGet<std::vector<ItemSchema>>("/player/items", items.Callback(), true);
  network->BatchRequest();
  // Both bodies are good, so the only trouble in this batch is the exception from the first
  // handler.
  ReplyBatch(0, Entry(200, R"("{}")") + "," + Entry(200, R"("[{\"id\":1,\"amount\":5}]")"), "1");
  ASSERT_TRUE(items.record);
  ASSERT_EQ(items.record->size(), 1u);
  EXPECT_EQ((*items.record)[0].amount, 5);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "feature broke"));
}

// --- pictures ---

std::string TinyPng() {
  // Two by three pixels of four bytes each, 24 in all. Width and height differ so that a swap
  // would show in the "2x3" that the log records.
  std::vector<uint8_t> pixels(2 * 3 * 4, 0x80);
  return testing_png::PngBytes(2, 3, pixels);
}

// Successes and failures go into one list, so a test can check their order as well as their text.
// The callbacks point to this object, which must outlive the downloads.
struct PictureLog {
  std::vector<std::string> events;

  LoadWebData::Callbacks Callbacks() {
    return {[this](const std::string& url, std::shared_ptr<const net::DecodedImage> texture,
                   const std::any&) {
              events.push_back("ok " + url + " " + std::to_string(texture->width) + "x" +
                               std::to_string(texture->height));
            },
            [this](const std::string& url, const std::string& error, const std::any&,
                   const std::any&) { events.push_back(error + " " + url); }};
  }
};

// The list holds a plain http address, a host that is not allowed, an address whose allowed name
// is only the user part before the @, a file address and a text that is no address. All five are
// reported during the call itself, with no request and no Frame.
TEST_F(NetworkModuleTest, PicturesComeOnlyFromAllowedHttpsHosts) {
  PictureLog log;
  for (const char* refused :
       {"http://pictures.example.test/a.png", "https://evil.example.test/a.png",
        "https://pictures.example.test@evil.example.test/a.png", "file:///etc/passwd", "pop_3"}) {
    network->DownloadTexture(refused, log.Callbacks(), {}, {});
  }
  EXPECT_EQ(fake->Count(), 0u);
  ASSERT_EQ(log.events.size(), 5u);
  // A match found at position 0 means that the text starts with the prefix.
  for (const std::string& e : log.events)
    EXPECT_EQ(e.rfind("CONNECTION_FAILED ", 0), 0u) << e;
}

// Capitals in the host and the explicit port 443 still match the allowed host. The same address is
// asked for twice: four requests leave three entries, since finished and running downloads are
// kept by address. The replaced download still reports its result.
TEST_F(NetworkModuleTest, PictureDownloadsDecodeOrReportWhy) {
  PictureLog log;
  const std::string url = "https://Pictures.example.test:443/p/1.png?size=64";
  network->DownloadTexture(url, log.Callbacks(), {}, {});
  network->DownloadTexture(url, log.Callbacks(), {}, {});
  network->DownloadTexture("https://pictures.example.test/empty", log.Callbacks(), {}, {});
  network->DownloadTexture("https://pictures.example.test/gone", log.Callbacks(), {}, {});
  ASSERT_EQ(fake->Count(), 4u);
  const auto& first = fake->Request(0);
  EXPECT_FALSE(first.pinned) << "pictures keep normal CA checks";
  EXPECT_FALSE(first.headers.Contains("id-token"));
  EXPECT_EQ(first.timeoutMs, 15000);
  EXPECT_EQ(first.maxBodyBytes, 1000u);
  EXPECT_EQ(network->DownloadedAssets().size(), 3u) << "the second download replaced the first";
  fake->Reply(0, 200, TinyPng());
  fake->Reply(1, 200, TinyPng());
  // A good status with bytes that do not decode is DOWNLOAD_EMPTY, while the 404 below is
  // CONNECTION_FAILED.
  fake->Reply(2, 200, "not a picture");
  fake->Reply(3, 404, "");
  Frame();
  EXPECT_EQ(log.events,
            (std::vector<std::string>{"ok " + url + " 2x3", "ok " + url + " 2x3",
                                      "DOWNLOAD_EMPTY https://pictures.example.test/empty",
                                      "CONNECTION_FAILED https://pictures.example.test/gone"}));
  // The entry kept under this address is the second download, which must have finished as well.
  EXPECT_FALSE(network->DownloadedAssets().at(url)->IsWaiting());
}

}  // namespace
}  // namespace game
