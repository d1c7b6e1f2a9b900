/*
 * Runs complete sign-in attempts against a devserver and compares the requests, the funnel steps
 * and the stored values with what each situation should produce. NewStart models a process start:
 * a ClientStart with its own modules and wire, over a profile that is reset while the SQLite store
 * is kept. SignIn builds a SignInSequence on those modules and RunUntil turns frames until its
 * machine ends. Wire, Funnel and the store are read afterwards. Faults are added on the server
 * before the attempt, and those for sign-in reads are limited to this test's account and to one
 * use.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/LogCapture.h"
#include "platform/engine/TestRuntime.h"
#include "platform/storage/KeyValueStore.h"
#include "src/framework/EventArgs.h"
#include "src/framework/EventModule.h"
#include "src/framework/FiniteStateMachine.h"
#include "src/framework/GameTime.h"
#include "src/network/GameDataModule.h"
#include "src/network/NetworkModule.h"
#include "src/network/PlayerDataController.h"
#include "src/startup/FirebaseManager.h"
#include "src/startup/SignInSequence.h"
#include "tests/network/gamedata/RecordingGameDataHost.h"
#include "tests/network/support/DevServerConnection.h"
#include "tests/network/support/HttpMethodName.h"
#include "tests/network/support/RecordingTransport.h"

// The sign-in sequence against the fixture's devserver over pinned TLS: what goes on the
// wire, the funnel, what lands in the key-value store, and where each failure leads.
namespace game {
namespace {

namespace fs = std::filesystem;

// One request in a form that can be compared. Equality covers all four members, with headers in
// order, so an additional or reordered header makes a comparison fail.
struct Sent {
  std::string method;
  std::string route;  // after the server's base address
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  bool operator==(const Sent&) const = default;
};

// GoogleTest finds this overload by argument lookup and uses it in failure messages. The token's
// value is masked so that it does not end up in test output.
void PrintTo(const Sent& sent, std::ostream* out) {
  *out << sent.method << ' ' << sent.route << " {";
  for (const auto& [name, value] : sent.headers)
    *out << name << ": " << (name == "id-token" ? "<token>" : value) << "; ";
  *out << "} " << sent.body;
}

// One start of the client: its own modules on a recording wire, the store kept by the test.
struct ClientStart {
  // The wire, host, clock and events are ready before this body runs, through their member
  // initialisers; network comes next, and gameData last because it is given the network's address.
  ClientStart(const testing_net::DevServerConnection& server, std::string token, int64_t timeoutMs)
      : token(std::move(token)) {
    NetworkModule::Options options;
    options.transport = wire;
    options.time = &gameTime;
    options.timeoutMs = timeoutMs;
    // All four entries lead to the same devserver with the same pin, so whichever one the module
    // picks, the request arrives there.
    for (int i = 0; i < 4; ++i)
      options.servers.push_back({"", server.BaseUrl(), server.Pin()});
    network = std::make_unique<NetworkModule>(std::move(options));
    // The provider captures this object's address, so a ClientStart must stay where it was built;
    // NewStart hands it out behind a pointer for that reason.
    network->SetTokenProvider([this] { return this->token; });
    gameData = std::make_unique<GameDataModule>(
        GameDataModule::Options{network.get(), &events, &gameTime, host});
  }

  // Passes plain pointers into this object, which therefore has to outlive any sequence built from
  // them.
  StartupModules Modules() { return {network.get(), gameData.get(), &events, nullptr, nullptr}; }

  // Members are destroyed in reverse order: gameData goes first, then network, and only then the
  // events, clock and token they refer to.
  std::string token;
  GameTime gameTime;
  EventModule events;
  std::shared_ptr<testing_gamedata::RecordingGameDataHost> host =
      std::make_shared<testing_gamedata::RecordingGameDataHost>();
  std::shared_ptr<testing_net::RecordingTransport> wire =
      std::make_shared<testing_net::RecordingTransport>();
  std::unique_ptr<NetworkModule> network;
  std::unique_ptr<GameDataModule> gameData;
};

class SignInDevServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    storePath = fs::temp_directory_path() /
                ("qm-sign-in-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".sqlite");
    // A store left under this name by an interrupted run would change the outcome, so it is
    // removed before opening.
    fs::remove(storePath);
    store = std::make_unique<storage::KeyValueStore>(storage::KeyValueStore::Open(storePath));
    PlayerDataController::UseStore(store.get());
    FirebaseManager::ResetAnalyticsForTests();
    // Each test has its own account, which also lets faults be limited to it by uid.
    me = server.SignUpAnonymous();
  }
  void TearDown() override {
    // The profile is detached from the store before the store is destroyed, and the file is
    // deleted only once the store is closed.
    PlayerDataController::UseStore(nullptr);
    PlayerDataController::ResetForTests();
    store.reset();
    fs::remove(storePath);
  }

  // A process start: the in-memory profile is new, the store is the one kept on disk.
  std::unique_ptr<ClientStart> NewStart(int64_t timeoutMs = 15000) {
    PlayerDataController::ResetForTests();
    // The store is set again after the reset, so the new profile works on the kept values.
    PlayerDataController::UseStore(store.get());
    return std::make_unique<ClientStart>(server, me.idToken, timeoutMs);
  }

  // The limit is real time, because replies come from a server process. The assertion leaves only
  // this helper, so callers that read a result afterwards check again that it exists.
  void RunUntil(ClientStart& client, const std::function<bool()>& done, int seconds = 30) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      client.wire->Wait(10);
      runtime.Frame(10);
      client.wire->Pump();
    }
    ASSERT_TRUE(done()) << "no end in time";
  }

  // What an attempt led to: whether its machine finished with a positive result, and how often the
  // cancel callback ran.
  struct Outcome {
    bool entersGame = false;
    int cancels = 0;
  };

  // One guest attempt whose provider is ready at once.
  Outcome SignIn(ClientStart& client, GetAccountDataTask::SignInLinks links = {}) {
    Outcome outcome;
    SignInSequence::Options options;
    // The callback refers to the local outcome. It was declared before the sequence, so it is
    // still alive when the sequence is destroyed.
    options.onCancelled = [&outcome] { ++outcome.cancels; };
    options.modules = client.Modules();
    options.isAnonymousLoginReady = [] { return true; };
    options.links = std::move(links);
    SignInSequence sequence(options);
    auto run = sequence.StartLoginSequence(sequence.CreateLoginSequence(false));
    RunUntil(client, [&] { return run.IsDone(); });
    // A result is read only from a finished run; one that timed out counts as not entering the
    // game.
    outcome.entersGame = run.IsDone() && run.Result();
    // The sequence's own flag has to agree with the result, in success and in failure.
    EXPECT_EQ(outcome.entersGame, sequence.HasTriedLogin());
    return outcome;
  }

  std::vector<Sent> Wire(const ClientStart& client) const {
    std::vector<Sent> sent;
    for (const auto& request : client.wire->Requests()) {
      // Each request must begin with the devserver's address, which is then cut off so that routes
      // such as "/api/v1/player" can be compared whatever port is in use.
      EXPECT_EQ(request.url.compare(0, server.BaseUrl().size(), server.BaseUrl()), 0);
      sent.push_back({testing_net::HttpMethodName(request.method),
                      request.url.substr(server.BaseUrl().size()), request.headers.Lines(),
                      request.body});
    }
    return sent;
  }

  // Reads the funnel from the recorded events. Only events with the single parameter "login_step"
  // count, so others named "open_game" are left out.
  std::vector<std::string> Funnel() const {
    std::vector<std::string> steps;
    for (const auto& event : FirebaseManager::RecordedEvents()) {
      if (event.name == "open_game" && event.parameters.size() == 1 &&
          event.parameters[0].first == "login_step")
        steps.push_back(event.parameters[0].second);
    }
    return steps;
  }

  // The batch answers only after the player's record, so the funnel's order is fixed.
  void DelayTheBatch() {
    // Applies to one batch request of this account and holds it for 300 ms; a second start has to
    // ask for the delay again.
    server.AddFault({{"route", "/api/v1/batch"}, {"uid", me.uid}, {"count", 1}, {"delayMs", 300}});
  }

  // The reads after the player's record: the current events, then one wheel read per event.
  std::vector<Sent> EventReads(ClientStart& client) const {
    // The expected list is derived from the events the client now holds, so this is useful only
    // after the sign-in has run. With two wheel events it contains three reads: the event list and
    // one for each wheel.
    std::vector<Sent> reads = {{"GET", "/api/v1/activities/current", Token(), ""}};
    const int32_t wheels = client.gameData->GetCertainActivityCount(ActivityGameType::wheel);
    for (int32_t i = 0; i < wheels; ++i) {
      auto wheel = client.gameData->GetCertainActivityFromIndexAndType(ActivityGameType::wheel, i);
      reads.push_back(
          {"GET", "/api/v1/activities/" + std::to_string(wheel->id) + "/wheel_games", Token(), ""});
    }
    return reads;
  }

  std::vector<std::pair<std::string, std::string>> Token() const {
    return {{"id-token", me.idToken}};
  }

  // The exact text of the batch: five reads in a fixed order. It is compared character by
  // character, so changing a query parameter or the order of the reads means changing this as
  // well.
  static constexpr char kBatchBody[] =
      R"({"batch":[{"url":"/api/v1/daily/bonus","method":"GET"},)"
      R"({"url":"/api/v1/battle?offset=0&limit=10&after=0","method":"GET"},)"
      R"({"url":"/api/v1/invite/friends","method":"GET"},)"
      R"({"url":"/api/v1/player/items","method":"GET"},)"
      R"({"url":"/api/v1/mails?limit=50&offset=0","method":"GET"}]})";

  // The requests that open every complete sign-in, in the order they are sent. The request id is
  // "1" because each ClientStart has a new network module, which starts its numbering over.
  std::vector<Sent> StartupReads() const {
    return {{"GET", "/api/v1/system/info", Token(), ""},
            {"GET", "/api/v1/player", Token(), ""},
            {"POST",
             "/api/v1/batch",
             {{"id-token", me.idToken},
              {"Content-Type", "application/json"},
              {"x-quillmere-request-id", "1"}},
             kBatchBody}};
  }

  void CreatePlayer() {
    // The flag is declared before the client, so the callback never outlives it. It records that
    // an answer came, not what the answer was.
    bool made = false;
    auto client = NewStart();
    client->network->RequestCreateNewPlayerData([&](auto, NetworkErrorMessage) { made = true; });
    RunUntil(*client, [&] { return made; });
  }

  // A devserver connection for each test, as GoogleTest builds a new fixture object every time.
  testing_net::DevServerConnection server;
  testing_net::DevServerConnection::Account me;
  engine::TestRuntime runtime;
  fs::path storePath;
  std::unique_ptr<storage::KeyValueStore> store;
};

TEST_F(SignInDevServerTest, ANewGuestThenTheSameGuestReturning) {
  // First start: the server has no player yet, so the tutorial is prepared.
  auto first = NewStart();
  // Has to be set before the attempt, since the batch goes out in the course of it.
  DelayTheBatch();
  const Outcome firstOutcome = SignIn(*first);
  EXPECT_TRUE(firstOutcome.entersGame);
  EXPECT_EQ(firstOutcome.cancels, 0);
  auto expected = StartupReads();
  for (auto& read : EventReads(*first))
    expected.push_back(read);
  EXPECT_EQ(Wire(*first), expected);
  EXPECT_EQ(Funnel(),
            (std::vector<std::string>{"08_Login_Task_Completed", "09_[a]_Setting_Up_Tutorial",
                                      "10_Get_Report_Completed"}));
  EXPECT_FALSE(store->HasKey("Tutorial")) << "a fresh device is at step 0 without a write";
  EXPECT_EQ(store->GetString("FirstEnter"), "True");
  EXPECT_FALSE(store->HasKey("Player_Name"));
  EXPECT_FALSE(PlayerDataController::HasLogined());

  // The tutorial ends by creating the player; it renames it on the server.
  bool created = false;
  // The same client sends this after its sign-in, as one running process would.
  first->network->RequestCreateNewPlayerData(
      [&](std::optional<PlayerSchema> player, NetworkErrorMessage) {
        created = player.has_value();
      });
  RunUntil(*first, [&] { return created; });
  // The name and portrait are set on the server only, so finding them in the store later shows
  // that the record was imported.
  server.GameAdmin("set-player", {{"uid", me.uid}, {"name", "Wren"}, {"iconName", "pop3"}});
  // The first client is gone before the second start resets the profile they would otherwise
  // share.
  first.reset();

  // Second start, same device and account: the record is imported over the stored profile.
  FirebaseManager::ResetAnalyticsForTests();
  // The device claims to be in the middle of the tutorial; the player found on the server must
  // move it on to 4.
  store->SetInt("Tutorial", 2);
  auto second = NewStart();
  DelayTheBatch();
  const Outcome secondOutcome = SignIn(*second);
  EXPECT_TRUE(secondOutcome.entersGame);
  expected = StartupReads();
  for (auto& read : EventReads(*second))
    expected.push_back(read);
  EXPECT_EQ(Wire(*second), expected) << "a new process numbers its batches from 1 again";
  EXPECT_EQ(Funnel(),
            (std::vector<std::string>{"08_Login_Task_Completed", "09_[b]_Retrieved_PlayerData",
                                      "10_Get_Report_Completed"}));
  EXPECT_EQ(store->GetInt("Tutorial", -1), 4) << "a player on the server has done the tutorial";
  EXPECT_EQ(store->GetString("Player_Name"), "Wren");
  EXPECT_EQ(store->GetString("Saved_Profile"), "pop3");
  EXPECT_TRUE(PlayerDataController::HasLogined());
  EXPECT_EQ(PlayerDataController::FirebaseUID().value_or(""), me.uid);
  ASSERT_NE(second->gameData->ItemDatas(), std::nullopt) << "the batched item read landed";
}

// Only a 404 for the player's record means a new player; every other failure sends the
// attempt back to the buttons and leaves the stored progress of an existing player alone.
TEST_F(SignInDevServerTest, EachFailureOfThePlayerReadTakesItsPath) {
  // A fault for the player read, and whether the sign-in should treat it as a new player.
  struct Case {
    const char* name;
    nlohmann::json fault;
    bool newPlayer;
  };
  const Case cases[] = {
      {"404", {{"status", 404}}, true},
      {"500", {{"status", 500}}, false},
      {"time-out", {{"delayMs", 3000}}, false},
      {"null body", {{"body", "null"}}, false},
      {"wrong-kind body", {{"body", "wrong-kind"}}, false},
  };
  CreatePlayer();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case begins as an existing player with a finished tutorial and without the "FirstEnter"
    // key, so either outcome leaves a visible trace in the store.
    store->SetInt("Tutorial", 4);
    store->DeleteKey("FirstEnter");
    FirebaseManager::ResetAnalyticsForTests();
    // The case supplies only the kind of failure. Limiting it to GET, to this account and to one
    // use keeps it away from other requests and later cases.
    auto rule = c.fault;
    rule["route"] = "/api/v1/player";
    rule["method"] = "GET";
    rule["uid"] = me.uid;
    rule["count"] = 1;
    server.AddFault(rule);
    // The limit of 1000 ms is what turns the case delayed by 3000 ms into a time-out.
    auto client = NewStart(1000);
    engine::LogCapture log;
    const Outcome outcome = SignIn(*client);
    EXPECT_EQ(outcome.entersGame, c.newPlayer);
    EXPECT_EQ(outcome.cancels, c.newPlayer ? 0 : 1);
    // The event list is the next read after the player's record, so its presence on the wire shows
    // whether the attempt went on.
    bool askedForEvents = false;
    for (const auto& sent : Wire(*client))
      askedForEvents = askedForEvents || sent.route == "/api/v1/activities/current";
    EXPECT_EQ(askedForEvents, c.newPlayer) << "a cancelled attempt stops before the events";
    if (c.newPlayer) {
      EXPECT_EQ(store->GetInt("Tutorial", -1), 0);
      EXPECT_EQ(store->GetString("FirstEnter"), "True");
    } else {
      EXPECT_EQ(store->GetInt("Tutorial", -1), 4) << "an existing player's progress is kept";
      EXPECT_FALSE(store->HasKey("FirstEnter"));
      EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "the sign-in is cancelled"));
      const auto funnel = Funnel();
      EXPECT_EQ(std::count(funnel.begin(), funnel.end(), "09_[a]_Setting_Up_Tutorial"), 0);
    }
    // Let the batch and a late reply settle before the next case's client starts.
    RunUntil(*client, [&] { return client->network->OutstandingBatchCount() == 0; });
  }
}

// A guest who has just linked a social account gets the name kept on the device and the
// social portrait on the server before the step ends.
TEST_F(SignInDevServerTest, AJustLinkedGuestTakesTheDeviceNameAndTheSocialPortrait) {
  CreatePlayer();
  server.GameAdmin("set-player", {{"uid", me.uid}, {"name", "Server"}, {"iconName", "pop2"}});
  // The device and the server hold different names, so the result shows which of them won.
  store->SetString("Player_Name", "Robin");
  auto client = NewStart();
  std::vector<std::string> externalIds;
  GetAccountDataTask::SignInLinks links;
  // Tells the step that the guest has just been linked, without a real social login.
  links.connectFBwithGuest = [] { return true; };
  links.setExternalUserID = [&](const std::string& uid) { externalIds.push_back(uid); };
  EXPECT_TRUE(SignIn(*client, links).entersGame);
  std::vector<Sent> writes;
  for (const Sent& sent : Wire(*client)) {
    // Reads and the batch, which is itself a POST, are left out; what remains are the requests
    // that change the player.
    if (sent.method != "GET" && sent.route != "/api/v1/batch")
      writes.push_back(sent);
  }
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[0].method + " " + writes[0].route, "POST /api/v1/player/link-fb");
  EXPECT_EQ(writes[0].body, "") << "the server takes the social id from the token";
  EXPECT_EQ(writes[1].method + " " + writes[1].route, "PUT /api/v1/player");
  // The name comes from the device, and "fb" replaces the server's "pop2" as the portrait.
  EXPECT_EQ(writes[1].body, R"({"name":"Robin","iconName":"fb"})");
  EXPECT_EQ(store->GetString("Player_Name"), "Robin");
  EXPECT_EQ(store->GetString("Saved_Profile"), "fb");
  // The callback runs twice during this sign-in, both times with the same uid.
  EXPECT_EQ(externalIds, (std::vector<std::string>{me.uid, me.uid}));
}

// The tutorial's account was created but its rename failed: the next sign-in sends the name
// and portrait chosen on the device, once.
TEST_F(SignInDevServerTest, ANameTheTutorialCouldNotSendGoesOutAtTheNextSignIn) {
  CreatePlayer();
  store->SetString("Player_Name", "Robin");
  store->SetString("Saved_Profile", "pop_portrait_03");
  // Marks the rename as still owed. The first sign-in has to send it and remove the key.
  store->SetInt("Tutorial_NameChangeOwed", 1);
  store->SetInt("Tutorial", 3);
  // Start 0 must send one PUT and start 1 none, which shows that the debt is paid once and not
  // repeated at every sign-in.
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start);
    auto client = NewStart();
    EXPECT_TRUE(SignIn(*client).entersGame);
    std::vector<Sent> writes;
    for (const Sent& sent : Wire(*client)) {
      if (sent.method == "PUT")
        writes.push_back(sent);
    }
    ASSERT_EQ(writes.size(), start == 0 ? 1u : 0u);
    if (start == 0) {
      EXPECT_EQ(writes[0].body, R"({"name":"Robin","iconName":"pop_portrait_03"})");
    }
    EXPECT_FALSE(store->HasKey("Tutorial_NameChangeOwed"));
    EXPECT_EQ(store->GetInt("Tutorial", -1), 4);
    EXPECT_EQ(store->GetString("Player_Name"), "Robin") << "the server's record now has it";
    EXPECT_EQ(store->GetString("Saved_Profile"), "pop_portrait_03");
    RunUntil(*client, [&] { return client->network->OutstandingBatchCount() == 0; });
  }
}

// The other reads never stop the sign-in: it goes on with what is known.
TEST_F(SignInDevServerTest, FailedSideReadsStillEnterTheGame) {
  CreatePlayer();
  struct Case {
    const char* name;
    nlohmann::json fault;
  };
  // The battle read travels inside the batch, so its fault concerns one entry of that request; the
  // other cases hit requests of their own.
  const Case cases[] = {
      {"system parameters null", {{"route", "/api/v1/system/info"}, {"body", "null"}}},
      {"system parameters 500", {{"route", "/api/v1/system/info"}, {"status", 500}}},
      {"battle reports 500", {{"route", "/api/v1/battle"}, {"status", 500}}},
      {"events 500", {{"route", "/api/v1/activities/current"}, {"status", 500}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto rule = c.fault;
    rule["uid"] = me.uid;
    rule["count"] = 1;
    server.AddFault(rule);
    auto client = NewStart();
    const Outcome outcome = SignIn(*client);
    EXPECT_TRUE(outcome.entersGame);
    EXPECT_EQ(outcome.cancels, 0);
    const auto wire = Wire(*client);
    const bool wheelRead = std::any_of(wire.begin(), wire.end(), [](const Sent& sent) {
      return sent.route.find("/wheel_games") != std::string::npos;
    });
    // The name is turned into a std::string because comparing two character pointers would compare
    // addresses. Only this case says anything about wheel reads, since the others do not interfere
    // with the event list.
    if (std::string(c.name) == "events 500") {
      EXPECT_FALSE(wheelRead) << "no wheels without the event list";
    }
    RunUntil(*client, [&] { return client->network->OutstandingBatchCount() == 0; });
  }
}

// Each prize-wheel event gets its wheel read, the next only after the last one answered.
TEST_F(SignInDevServerTest, WheelReadsGoOutOneAtATime) {
  CreatePlayer();
  // Three events are the minimum for seeing an order; the server may hold others, so the count is
  // read from the client later.
  for (int i = 0; i < 3; ++i)
    server.GameAdmin("seed-event", {{"kind", "wheel"}});
  auto client = NewStart();
  // Holds how many wheel reads had gone out when each answer arrived. Sending one at a time gives
  // 1, 2, 3 for three events, while sending them together would give 3, 3, 3.
  std::vector<size_t> wheelReadsSentAtEachAnswer;
  const auto wheelReads = [&] {
    size_t count = 0;
    for (const auto& request : client->wire->Requests())
      count += request.url.find("/wheel_games") != std::string::npos;
    return count;
  };
  // The handler is attached before the sign-in starts, so the first answer is counted too.
  client->events.Subscribe(EventType::OnReceiveRouletteGames,
                           EventModule::EventHandle::FromFunction([&](const EventArgs&) {
                             wheelReadsSentAtEachAnswer.push_back(wheelReads());
                           }),
                           false);
  EXPECT_TRUE(SignIn(*client).entersGame);
  const int32_t events = client->gameData->GetCertainActivityCount(ActivityGameType::wheel);
  // With fewer events the comparison below could pass without showing that the reads wait for each
  // other.
  ASSERT_GE(events, 3);
  std::vector<size_t> expected;
  for (int32_t i = 1; i <= events; ++i)
    expected.push_back(static_cast<size_t>(i));
  EXPECT_EQ(wheelReadsSentAtEachAnswer, expected);
  EXPECT_EQ(Wire(*client), [&] {
    auto all = StartupReads();
    for (auto& read : EventReads(*client))
      all.push_back(read);
    return all;
  }()) << "in the order of the event list";
}

// A cancelled attempt's machine ends only at its next poll; a newer attempt started in
// between must not let the old one enter the game.
TEST_F(SignInDevServerTest, ACancelledAttemptNeverEntersTheGameAfterANewOneStarted) {
  bool made = false;
  auto client = NewStart();
  client->network->RequestCreateNewPlayerData([&](auto, NetworkErrorMessage) { made = true; });
  RunUntil(*client, [&] { return made; });

  // Holds both attempts at their first wait until the test lets them go on.
  bool ready = false;
  int cancels = 0;
  SignInSequence::Options options;
  options.onCancelled = [&] { ++cancels; };
  options.modules = client->Modules();
  options.isAnonymousLoginReady = [&] { return ready; };
  SignInSequence sequence(options);
  // The machine is kept in a variable so that it can be asked at the end whether it was stopped.
  auto firstMachine = sequence.CreateLoginSequence(false);
  auto first = sequence.StartLoginSequence(firstMachine);
  // One frame lets the first attempt reach its wait before it is cancelled.
  runtime.Frame(10);
  sequence.Cancel();
  auto second = sequence.StartLoginSequence(sequence.CreateLoginSequence(false));
  // Set only after the second attempt has started. From now on the old machine would find the
  // login ready too, so nothing but its cancellation keeps it out of the game.
  ready = true;
  RunUntil(*client, [&] { return first.IsDone() && second.IsDone(); });
  // Repeated here because the assertion in RunUntil does not end the test, and the results below
  // may be read only from finished runs.
  ASSERT_TRUE(first.IsDone() && second.IsDone());
  EXPECT_FALSE(first.Result());
  EXPECT_TRUE(firstMachine->IsForceStopped());
  EXPECT_TRUE(second.Result());
  // The one explicit cancellation is counted; starting and finishing the second attempt adds none.
  EXPECT_EQ(cancels, 1);
}

}  // namespace
}  // namespace game
