/*
 * Sends NetworkModule requests to a running development server and checks both what went onto the
 * wire and what came back decoded. A test hands Call a lambda that starts one request; RunUntil
 * then alternates socket waits, frames and pumping until the callback has filled an Outcome, and
 * ExpectSent inspects the last request the transport recorded. The token member decides which
 * account the next request speaks for, so tests with two players switch it as they go. Server
 * state builds up within a test, which makes the order of calls matter: a player must be created
 * before most other requests. Batched requests are queued first and leave together on
 * BatchRequest.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/TestRuntime.h"
#include "src/framework/GameTime.h"
#include "src/network/NetworkModule.h"
#include "tests/network/support/DevServerConnection.h"
#include "tests/network/support/RecordingTransport.h"

// Every endpoint family against the fixture's devserver over real, pinned TLS. Each test
// signs up its own accounts and scopes its fault rules to them, so tests may run in parallel.
namespace game {
namespace {

using net::HttpMethod;

// Keeps the record and the message apart because success does not imply a record: a reply whose
// body is null gives Success with an empty optional.
template <class Reply>
struct Outcome {
  std::optional<Reply> record;
  NetworkErrorMessage message = NetworkErrorMessage::Success;
};

class EndpointDevServerTest : public testing::Test {
 protected:
  // The module is built before the account exists. That works because its token provider reads the
  // token member when asked, not when it is installed.
  void SetUp() override {
    network = MakeModule(15000);
    me = server.SignUpAnonymous();
    token = me.idToken;
  }

  std::unique_ptr<NetworkModule> MakeModule(int64_t timeoutMs) {
    NetworkModule::Options options;
    options.transport = wire;
    options.time = &gameTime;
    options.timeoutMs = timeoutMs;
    // All four entries carry the same base URL and pin, so whichever of them is chosen, the
    // request arrives at this fixture's server.
    for (int i = 0; i < 4; ++i)
      options.servers.push_back({"", server.BaseUrl(), server.Pin()});
    auto module = std::make_unique<NetworkModule>(std::move(options));
    // Returns the fixture's current token at each call. Assigning token therefore switches the
    // account for later requests without a new module.
    module->SetTokenProvider([this] { return token; });
    return module;
  }

  // Frames of the game loop, waiting on the sockets between them.
  void RunUntil(const std::function<bool()>& done) {
    // Real time, not game time, limits the wait. The 30 seconds are longer than the 15000 ms the
    // module gets in SetUp, so a request that times out can still report through its callback
    // before this loop gives up.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      wire->Wait(20);
      runtime.Frame(10);
      wire->Pump();
    }
    // A fatal assertion returns only from this function, not from the test that called it. Callers
    // therefore carry on after a failed wait and need a value to fall back on.
    ASSERT_TRUE(done()) << "no reply in time";
  }

  // Starts one call and runs the loop until its callback came.
  template <class Reply>
  Outcome<Reply> Call(const std::function<void(NetworkModule::Retrieve<Reply>)>& start) {
    std::optional<Outcome<Reply>> outcome;
    start([&](std::optional<Reply> record, NetworkErrorMessage message) {
      outcome = Outcome<Reply>{std::move(record), message};
    });
    RunUntil([&] { return outcome.has_value(); });
    // After a failed wait there is no outcome, so the caller gets a failure without a record.
    // Later checks can then read the result without touching an empty optional.
    return outcome.value_or(Outcome<Reply>{std::nullopt, NetworkErrorMessage::CONNECTION_FAILED});
  }

  bool CallFlag(const std::function<void(NetworkModule::InvitationResult)>& start) {
    // The optional separates "no answer yet" from an answer of false. A wait that runs out also
    // returns false, but RunUntil has by then recorded a failure, so a test that expects false
    // does not pass because of it.
    std::optional<bool> flag;
    start([&](bool ok) { flag = ok; });
    RunUntil([&] { return flag.has_value(); });
    return flag.value_or(false);
  }

  PlayerSchema CreatePlayer() {
    auto created = Call<PlayerSchema>([&](auto cb) { network->RequestCreateNewPlayerData(cb); });
    // EXPECT rather than ASSERT, since gtest's fatal assertions need a function that returns void.
    // On failure the caller gets a default PlayerSchema.
    EXPECT_EQ(created.message, NetworkErrorMessage::Success);
    return created.record.value_or(PlayerSchema{});
  }

  // The request as it went onto the wire: method, route after the base URL, token, body.
  void ExpectSent(HttpMethod method, const std::string& route, const char* body) {
    // Looks at the latest request only, so call this before another one is sent. It also compares
    // against the current token, so call it before switching accounts.
    const net::HttpRequest& sent = wire->Last();
    EXPECT_EQ(sent.method, method) << route;
    EXPECT_EQ(sent.url, server.BaseUrl() + "/api/v1" + route);
    EXPECT_EQ(sent.headers.Find("id-token").value_or(""), token) << route;
    EXPECT_TRUE(sent.pinned);
    // A null body means that the request must have neither content nor a Content-Type header.
    // Otherwise the JSON is compared as text, so key order and spacing count:
    // {"landId":0,"level":1} would not match the same keys in reverse.
    if (body) {
      EXPECT_EQ(sent.body, body) << route;
      EXPECT_EQ(sent.headers.Find("Content-Type").value_or(""), "application/json");
    } else {
      EXPECT_EQ(sent.body, "") << route;
      EXPECT_FALSE(sent.headers.Contains("Content-Type")) << route;
    }
  }

  void Fault(nlohmann::json rule) {
    // The rule is tied to the account from SetUp, even if token has since been switched to another
    // one. The parameter is a copy, so the caller's rule stays as it was.
    rule["uid"] = me.uid;
    rule["count"] = 1;
    server.AddFault(rule);
  }

  testing_net::DevServerConnection server;
  testing_net::DevServerConnection::Account me;
  engine::TestRuntime runtime;
  GameTime gameTime;
  std::shared_ptr<testing_net::RecordingTransport> wire =
      std::make_shared<testing_net::RecordingTransport>();
  std::string token;
  // Declared last so that it is destroyed first. The module holds a pointer to gameTime and a
  // provider that reads token, and both must outlive it.
  std::unique_ptr<NetworkModule> network;
};

// --- Player and economy --------------------------------------------------------------------

TEST_F(EndpointDevServerTest, PlayerLifeCycleFromNoPlayerToRename) {
  // Signing up makes an account but no player, which is why this runs before CreatePlayer.
  auto missing = Call<PlayerSchema>([&](auto cb) { network->RequestPlayerData(cb); });
  EXPECT_EQ(missing.message, NetworkErrorMessage::RESULT_ERROR) << "404 before the player exists";
  EXPECT_FALSE(missing.record);
  ExpectSent(HttpMethod::Get, "/player", nullptr);

  PlayerSchema created = CreatePlayer();
  ExpectSent(HttpMethod::Post, "/player", nullptr);
  EXPECT_EQ(created._id, me.uid);
  EXPECT_EQ(created.coinCount, 1000000);
  EXPECT_EQ(created.energyCount, 50);
  ASSERT_TRUE(created.city);
  EXPECT_EQ(created.city->cityLevel, 1);

  auto renamed = Call<PlayerSchema>(
      [&](auto cb) { network->RequestChangePlayerNameAndIcon("Tom & Jo", "pop2", cb); });
  // The ampersand stands unescaped in the JSON body. The friend search sends the same character in
  // a query string, where it has to be percent-encoded.
  ExpectSent(HttpMethod::Put, "/player", R"({"name":"Tom & Jo","iconName":"pop2"})");
  ASSERT_TRUE(renamed.record);
  EXPECT_EQ(renamed.record->name, "Tom & Jo");
  EXPECT_EQ(renamed.record->iconName, "pop2");

  auto read = Call<PlayerSchema>([&](auto cb) { network->RequestPlayerData(cb); });
  ASSERT_TRUE(read.record);
  EXPECT_EQ(read.record->name, "Tom & Jo");

  auto unlinked = Call<PlayerSchema>([&](auto cb) { network->RequestLinkFB(cb); });
  ExpectSent(HttpMethod::Post, "/player/link-fb", nullptr);
  EXPECT_EQ(unlinked.message, NetworkErrorMessage::RESULT_ERROR)
      << "a guest without a social id is refused";
}

TEST_F(EndpointDevServerTest, ItemsSystemInfoBuildAndSpin) {
  CreatePlayer();
  auto items = Call<std::vector<ItemSchema>>([&](auto cb) { network->RequestItems(cb, false); });
  ExpectSent(HttpMethod::Get, "/player/items", nullptr);
  ASSERT_TRUE(items.record);
  ASSERT_FALSE(items.record->empty());
  EXPECT_EQ(items.record->at(0).id, 1);
  EXPECT_EQ(items.record->at(0).amount, 1000000);

  auto info = Call<SystemInfoSchema>([&](auto cb) { network->RequestSystemInfo(cb, false); });
  ExpectSent(HttpMethod::Get, "/system/info", nullptr);
  ASSERT_TRUE(info.record);
  const auto& params = info.record->clientSystemParameters;
  EXPECT_TRUE(std::any_of(params.begin(), params.end(),
                          [](const auto& p) { return p.ID == 4 && p.Parameter > 0; }));

  // The level sent is the one the land has now, not the one wanted: 0 here puts up the building,
  // and 1 in the next call raises it to level 2.
  auto built = Call<PlayerSchema>([&](auto cb) { network->RequestBuild(0, 0, 1, cb); });
  ExpectSent(HttpMethod::Post, "/build", R"({"landId":0,"level":0,"buildingId":1})");
  ASSERT_TRUE(built.record && built.record->city);
  // The 1000000 coins of a new player less the 20000 this building costs leave 980000.
  EXPECT_EQ(built.record->coinCount, 1000000 - 20000);

  auto upgraded = Call<PlayerSchema>([&](auto cb) { network->RequestBuild(0, 1, -1, cb); });
  // A buildingId of -1 is left out of the body altogether, as an upgrade names only the land and
  // its level.
  ExpectSent(HttpMethod::Post, "/build", R"({"landId":0,"level":1})");
  ASSERT_TRUE(upgraded.record && upgraded.record->city);
  const auto& lands = upgraded.record->city->land;
  // Searched by landId, so the test does not rely on the order of the lands in the reply.
  auto land0 =
      std::find_if(lands.begin(), lands.end(), [](const auto& l) { return l.landId == 0; });
  ASSERT_NE(land0, lands.end());
  EXPECT_EQ(land0->level, 2);

  auto spin = Call<SlotSchema>([&](auto cb) { network->RequestSpin(cb, 2); });
  ExpectSent(HttpMethod::Post, "/spin", R"({"multiplySpin":2})");
  ASSERT_TRUE(spin.record && spin.record->spinResult && spin.record->player);
  // The result of a spin is not fixed by the test, so only its range is checked, 0 to 10 with both
  // ends included.
  EXPECT_GE(spin.record->spinResult->spinId, 0);
  EXPECT_LE(spin.record->spinResult->spinId, 10);
}

TEST_F(EndpointDevServerTest, RaidAttackAndPurchase) {
  CreatePlayer();
  // Puts the player into the state in which a raid is due. The attack further down is prepared in
  // the same way, with its own pendingAction set just before the request.
  server.GameAdmin("set-player", {{"uid", me.uid}, {"pendingAction", "Raid"}});
  auto raid = Call<RaidSchema>([&](auto cb) { network->RequestRaid(cb); });
  ExpectSent(HttpMethod::Post, "/raid", nullptr);
  ASSERT_TRUE(raid.record && raid.record->battle);
  EXPECT_EQ(raid.record->battle->interactType, "Raid");
  EXPECT_EQ(raid.record->battle->attackerId, me.uid);

  // Seeds another player so that the attack list has somebody to offer, even on a server with no
  // other accounts.
  server.GameAdmin("seed-players", {{"count", 1}});
  auto list = Call<GetAttackListSchema>([&](auto cb) { network->RequestAttackPlayerList(cb); });
  ExpectSent(HttpMethod::Get, "/attacklist", nullptr);
  ASSERT_TRUE(list.record);
  ASSERT_FALSE(list.record->randomPlayer.empty());
  const PlayerSchema target = list.record->randomPlayer[0];
  ASSERT_TRUE(target.city);
  // Picks a land with a finished building of at least level 1 as the target, since its landId goes
  // into the attack request.
  auto house = std::find_if(target.city->land.begin(), target.city->land.end(),
                            [](const auto& l) { return l.completed && l.level > 0; });
  ASSERT_NE(house, target.city->land.end());

  server.GameAdmin("set-player", {{"uid", me.uid}, {"pendingAction", "Attack"}});
  auto attack =
      Call<AttackSchema>([&](auto cb) { network->RequestAttack(target._id, house->landId, cb); });
  // For land 3 this gives {"victimUid":"<id>","interactLandId":3}; the land goes out as a number
  // without quotes.
  const std::string body = R"({"victimUid":")" + target._id + R"(","interactLandId":)" +
                           std::to_string(house->landId) + "}";
  ExpectSent(HttpMethod::Post, "/attack", body.c_str());
  ASSERT_TRUE(attack.record && attack.record->battle);
  // The seeded opponent's defences are not set by the test, so both results of an attack are
  // accepted.
  EXPECT_TRUE(attack.record->battle->interactType == "Attack" ||
              attack.record->battle->interactType == "Defended");

  const std::string receipt =
      server.GameAdmin("sign-receipt", {{"productId", "vellum.cask.app.spin.1"}})["token"];
  auto bought = Call<IAPConfirmSchema>(
      [&](auto cb) { network->RequestPurchaseConfirm("vellum.cask.app.spin.1", receipt, cb); });
  const std::string shopBody =
      R"({"productId":"vellum.cask.app.spin.1","token":")" + receipt + R"("})";
  ExpectSent(HttpMethod::Post, "/iap/acknowledge", shopBody.c_str());
  ASSERT_TRUE(bought.record && bought.record->player);
  EXPECT_GE(bought.record->player->energyCount, 50);

  // Sends the identical product and receipt a second time; the server must refuse it instead of
  // adding the goods again.
  auto again = Call<IAPConfirmSchema>(
      [&](auto cb) { network->RequestPurchaseConfirm("vellum.cask.app.spin.1", receipt, cb); });
  EXPECT_EQ(again.message, NetworkErrorMessage::RESULT_ERROR) << "a receipt is credited once";
  EXPECT_FALSE(again.record);
}

// --- Social --------------------------------------------------------------------------------

TEST_F(EndpointDevServerTest, SearchInviteAcceptAndRank) {
  // Keeps the first account under its own name, because the test goes back to its token later.
  // From the second sign-up on, requests speak for the second player until token is set back.
  const auto first = me;
  CreatePlayer();
  Call<PlayerSchema>(
      [&](auto cb) { network->RequestChangePlayerNameAndIcon("Tom & Jo #1+", "pop1", cb); });
  const auto second = server.SignUpAnonymous();
  token = second.idToken;
  CreatePlayer();

  auto found = Call<std::vector<PlayerSchema>>(
      [&](auto cb) { network->RequestSearchFriendName("Tom & Jo #1+", cb); });
  // Space, &, # and + become %20, %26, %23 and %2B. Left as they are, & would start another
  // parameter, # would end the query, and + is commonly read as a space, so the server would
  // search for a different name.
  ExpectSent(HttpMethod::Get, "/search/friends?name=Tom%20%26%20Jo%20%231%2B", nullptr);
  ASSERT_TRUE(found.record);
  EXPECT_TRUE(std::any_of(found.record->begin(), found.record->end(), [&](const auto& p) {
    return p._id == first.uid;
  })) << "the server took the whole text as the one value of name";

  auto other = Call<PlayerSchema>([&](auto cb) { network->RequestFriend(first.uid, cb, false); });
  ExpectSent(HttpMethod::Get, "/friend/" + first.uid, nullptr);
  ASSERT_TRUE(other.record);
  EXPECT_EQ(other.record->name, "Tom & Jo #1+");

  EXPECT_TRUE(CallFlag([&](auto cb) { network->SendFriendInvitation(first.uid, cb); }));
  // The temporary string lives until the end of the full expression, so its c_str() stays valid
  // for the whole ExpectSent call.
  ExpectSent(HttpMethod::Post, "/invite/friend",
             (R"({"uid":")" + first.uid + R"(","reject":false})").c_str());
  auto mine = Call<std::vector<PlayerSchema>>(
      [&](auto cb) { network->RequestMyInvitationList(cb, false); });
  ExpectSent(HttpMethod::Get, "/my_invite/friends", nullptr);
  ASSERT_TRUE(mine.record);
  ASSERT_EQ(mine.record->size(), 1u);
  EXPECT_EQ(mine.record->at(0)._id, first.uid);

  // Back to the first player, who received the invitation. The list now has to name the second
  // player, the mirror image of the sender's list above.
  token = first.idToken;
  auto received =
      Call<std::vector<PlayerSchema>>([&](auto cb) { network->RequestInvitationList(cb, false); });
  ExpectSent(HttpMethod::Get, "/invite/friends", nullptr);
  ASSERT_TRUE(received.record);
  ASSERT_EQ(received.record->size(), 1u);
  EXPECT_EQ(received.record->at(0)._id, second.uid);

  // The method takes "accept" but the wire carries "reject", so true is sent as "reject":false.
  // Swapping the two would turn every acceptance into a refusal.
  EXPECT_TRUE(CallFlag([&](auto cb) { network->ConfirmFriendInvitation(second.uid, true, cb); }));
  ExpectSent(HttpMethod::Post, "/confirm/friend",
             (R"({"uid":")" + second.uid + R"(","reject":false})").c_str());
  EXPECT_FALSE(CallFlag([&](auto cb) { network->ConfirmFriendInvitation(second.uid, false, cb); }))
      << "no invitation is left: the server's 404 is a failure";

  auto friends = Call<FriendsSchema>([&](auto cb) { network->RequestFriends(cb, false); });
  ExpectSent(HttpMethod::Get, "/friends", nullptr);
  ASSERT_TRUE(friends.record);
  EXPECT_TRUE(std::any_of(friends.record->friends.begin(), friends.record->friends.end(),
                          [&](const auto& p) { return p._id == second.uid; }));

  // The final true queues a request instead of sending it. Call cannot be used here: it would wait
  // for a reply before BatchRequest was ever reached. The outcomes are therefore kept in separate
  // optionals.
  std::optional<Outcome<RankingSchema>> friendRanking;
  std::optional<Outcome<RankingSchema>> allRanking;
  std::optional<Outcome<RecommendFriendSchema>> recommended;
  network->RequestFriendRankings(
      [&](auto r, NetworkErrorMessage m) {
        friendRanking = Outcome<RankingSchema>{r, m};
      },
      true);
  network->RequestAllRankings(
      [&](auto r, NetworkErrorMessage m) {
        allRanking = Outcome<RankingSchema>{r, m};
      },
      true);
  network->RequestRecommendFriend(
      [&](auto r, NetworkErrorMessage m) {
        recommended = Outcome<RecommendFriendSchema>{r, m};
      },
      true);
  network->BatchRequest();
  // Checked before any waiting, so BatchRequest must hand the request to the transport at once.
  // The entries appear in the order in which the three calls were made, and each URL includes the
  // /api/v1 prefix.
  ExpectSent(HttpMethod::Post, "/batch",
             R"({"batch":[{"url":"/api/v1/friends/leaderboards","method":"GET"},)"
             R"({"url":"/api/v1/player/leaderboards","method":"GET"},)"
             R"({"url":"/api/v1/friends/recommand","method":"GET"}]})");
  RunUntil([&] { return friendRanking && allRanking && recommended; });
  ASSERT_TRUE(friendRanking->record && allRanking->record && recommended->record);
  const auto& rows = friendRanking->record->leaderboards;
  EXPECT_EQ(rows.size(), 2u) << "the friend ranking holds the player and the new friend";
  EXPECT_FALSE(allRanking->record->leaderboards.empty());
}

// --- Mail, daily log-in, achievements, battle reports --------------------------------------

TEST_F(EndpointDevServerTest, MailboxReadTakeAndDelete) {
  CreatePlayer();
  auto mails = Call<MailsSchema>([&](auto cb) { network->RequestMails(cb, false); });
  ExpectSent(HttpMethod::Get, "/mails?limit=50&offset=0", nullptr);
  ASSERT_TRUE(mails.record);
  std::string notificationId;
  std::string rewardId;
  // The conditional picks which of the two strings is assigned. Anything that is not a reward
  // counts as a notification, and if there are several of one kind the last id wins.
  for (const MailSchema& mail : mails.record->mails)
    (mail.type == MailType::reward ? rewardId : notificationId) = mail._id;
  ASSERT_FALSE(notificationId.empty());
  ASSERT_FALSE(rewardId.empty());

  auto read =
      Call<ReadMailSchema>([&](auto cb) { network->RequestReadMails({notificationId}, cb); });
  ExpectSent(HttpMethod::Post, "/mails/reads",
             (R"({"ids":[")" + notificationId + R"("]})").c_str());
  ASSERT_TRUE(read.record);
  EXPECT_EQ(read.record->ids, std::vector<std::string>{notificationId});

  // With the take-all flag set, the ids passed in are dropped: "ignored" must not show up in the
  // body, whose list is empty.
  auto taken = Call<MailRewardsSchema>(
      [&](auto cb) { network->RequestTakeMailRewards(true, {"ignored"}, cb); });
  ExpectSent(HttpMethod::Post, "/mails/takeouts", R"({"isTakeAll":true,"ids":[]})");
  ASSERT_TRUE(taken.record);
  EXPECT_EQ(taken.record->takeoutIds, std::vector<std::string>{rewardId});
  EXPECT_FALSE(taken.record->changeItems.empty());

  // This callback delivers a message but no record, so it does not fit Call and gets its own
  // optional and wait.
  std::optional<NetworkErrorMessage> deleted;
  network->RequestDeleteMails(MailType::notification, [&](NetworkErrorMessage m) { deleted = m; });
  RunUntil([&] { return deleted.has_value(); });
  ExpectSent(HttpMethod::Delete, "/mails", R"({"type":"notification"})");
  // An empty optional is unequal to any value, so this check also fails if no reply came.
  EXPECT_EQ(deleted, NetworkErrorMessage::Success);

  auto after = Call<MailsSchema>([&](auto cb) { network->RequestMails(cb, false); });
  ASSERT_TRUE(after.record);
  EXPECT_TRUE(std::none_of(after.record->mails.begin(), after.record->mails.end(),
                           [&](const auto& m) { return m._id == notificationId; }));
}

TEST_F(EndpointDevServerTest, DailySignMilestoneAndAchievements) {
  CreatePlayer();
  auto daily = Call<DailyLoginSchema>([&](auto cb) { network->RequestDailyLoginInfo(cb, false); });
  ExpectSent(HttpMethod::Get, "/daily/bonus", nullptr);
  ASSERT_TRUE(daily.record);
  EXPECT_TRUE(daily.record->canSign);

  auto signed1 = Call<SignDaySchema>([&](auto cb) { network->RequestDailySign(cb); });
  ExpectSent(HttpMethod::Post, "/daily/sign", nullptr);
  ASSERT_TRUE(signed1.record);
  // daily was read before signing, so the count in the new reply is exactly one higher.
  EXPECT_EQ(signed1.record->lifeCycleSignCount, daily.record->lifeCycleSignCount + 1);
  auto signed2 = Call<SignDaySchema>([&](auto cb) { network->RequestDailySign(cb); });
  EXPECT_EQ(signed2.message, NetworkErrorMessage::RESULT_ERROR) << "today is signed already";

  ASSERT_FALSE(daily.record->targetBonus.empty());
  // The milestone data is from before today's sign, hence the + 1. With a target of 7 and a count
  // of 0, 7 <= 1 is false and the claim must be refused; with a target of 1 it must succeed.
  // Computing the expectation keeps the test independent of the server's configured targets.
  const bool reached = daily.record->targetBonus[0].targetCount <= daily.record->targetCount + 1;
  auto milestone =
      Call<ClaimTargetBonusSchema>([&](auto cb) { network->RequestDailyTakeBonus(0, cb); });
  ExpectSent(HttpMethod::Post, "/daily/bonus/take_target", R"({"takeTargetIndex":0})");
  EXPECT_EQ(milestone.message,
            reached ? NetworkErrorMessage::Success : NetworkErrorMessage::RESULT_ERROR);

  auto achievements =
      Call<std::vector<AchievementSchema>>([&](auto cb) { network->RequestAchievement(cb); });
  ExpectSent(HttpMethod::Get, "/player/achievements", nullptr);
  ASSERT_TRUE(achievements.record);
  ASSERT_FALSE(achievements.record->empty());
  // Looks for an achievement still open, because exchanging one is refused until it is completed.
  auto open = std::find_if(achievements.record->begin(), achievements.record->end(),
                           [](const auto& a) { return !a.isCompleted; });
  ASSERT_NE(open, achievements.record->end());
  auto refused =
      Call<ExchangeSchema>([&](auto cb) { network->RequestExchangeAchievement(open->id, cb); });
  ExpectSent(HttpMethod::Post, "/player/achievements/" + std::to_string(open->id) + "/exchange",
             nullptr);
  EXPECT_EQ(refused.message, NetworkErrorMessage::RESULT_ERROR) << "not completed yet";
}

TEST_F(EndpointDevServerTest, BattleReportsNameTheVictim) {
  const auto victim = me;
  CreatePlayer();
  const auto attacker = server.SignUpAnonymous();
  token = attacker.idToken;
  CreatePlayer();
  // Gives the victim a finished building on land 3, the same land the attack below names.
  server.GameAdmin(
      "set-player",
      {{"uid", victim.uid},
       {"lands", {{{"landId", 3}, {"buildingId", 4}, {"level", 4}, {"completed", true}}}}});
  // Makes an attack due for the second player and lists the victim as a permitted target, so the
  // test does not depend on whom the server would have offered.
  server.GameAdmin("set-player", {{"uid", attacker.uid},
                                  {"pendingAction", "Attack"},
                                  {"attackTargets", nlohmann::json::array({victim.uid})}});
  auto attack = Call<AttackSchema>([&](auto cb) { network->RequestAttack(victim.uid, 3, cb); });
  ASSERT_EQ(attack.message, NetworkErrorMessage::Success);

  // The reports are read as the victim, who did not make the attack; the battle must appear there
  // with both ids the right way round.
  token = victim.idToken;
  auto page0 = Call<BattlesSchema>([&](auto cb) { network->RequestBattleReports(0, cb, false); });
  ExpectSent(HttpMethod::Get, "/battle?offset=0&limit=10&after=0", nullptr);
  ASSERT_TRUE(page0.record);
  ASSERT_FALSE(page0.record->records.empty());
  const BattleSchema& battle = page0.record->records[0];
  EXPECT_EQ(battle.victimId, victim.uid);
  EXPECT_EQ(battle.attackerId, attacker.uid);
  // Compares the length only, 24 characters, as the moment of the battle is not known in advance.
  EXPECT_EQ(battle.timeStamp.size(), std::string("2026-01-01T00:00:00.000Z").size());

  auto page1 = Call<BattlesSchema>([&](auto cb) { network->RequestBattleReports(1, cb, false); });
  // The page number is turned into an offset by multiplying with the limit: page 0 starts at 0,
  // page 1 at 1 * 10 = 10.
  ExpectSent(HttpMethod::Get, "/battle?offset=10&limit=10&after=0", nullptr);
  ASSERT_TRUE(page1.record);
  EXPECT_TRUE(page1.record->records.empty()) << "an empty page ends the reports";
}

// --- Timed events --------------------------------------------------------------------------

int32_t UniqueEventId() {
  // Derives the id from the clock, giving values from 100000 to 899999. For example, 1234567
  // microseconds leave 434567 after the modulo and yield 534567. The modulo comes before the cast,
  // so the value fits in int32_t however large the clock reading is.
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return 100000 + static_cast<int32_t>(
                      std::chrono::duration_cast<std::chrono::microseconds>(now).count() % 800000);
}

TEST_F(EndpointDevServerTest, PrizeWheelSpinAndLeaderboardBatch) {
  CreatePlayer();
  const int32_t eventId = UniqueEventId();
  // With everySpinCount at 1, a single slot spin is enough to earn a draw on the wheel. The spin
  // below must therefore come after the event is seeded and before the wheel is spun.
  server.GameAdmin("seed-event", {{"kind", "wheel"}, {"id", eventId}, {"everySpinCount", 1}});

  auto events =
      Call<std::vector<ActivitySchema>>([&](auto cb) { network->RequestCurrentActivities(cb); });
  ExpectSent(HttpMethod::Get, "/activities/current", nullptr);
  ASSERT_TRUE(events.record);
  // Found by id, since the reply may also list events seeded by other tests on the same server.
  auto event = std::find_if(events.record->begin(), events.record->end(),
                            [&](const auto& e) { return e.id == eventId; });
  ASSERT_NE(event, events.record->end());
  ASSERT_FALSE(event->games.empty());
  EXPECT_EQ(event->games[0].play, ActivityGameType::wheel);

  Call<SlotSchema>([&](auto cb) { network->RequestSpin(cb, 1); });  // earns the free draw
  auto wheels = Call<std::vector<RouletteGameSchema>>(
      [&](auto cb) { network->RequestRouletteGame(eventId, cb); });
  ExpectSent(HttpMethod::Get, "/activities/" + std::to_string(eventId) + "/wheel_games", nullptr);
  ASSERT_TRUE(wheels.record);
  ASSERT_FALSE(wheels.record->empty());
  const RouletteGameSchema wheel = wheels.record->at(0);
  EXPECT_TRUE(wheel.iapProduct.empty()) << "the first wheel is the free one";

  auto spun = Call<RouletteSpinSchema>(
      [&](auto cb) { network->RequestRouletteSpin(eventId, wheel.id, cb); });
  // This route ends in "/Spin" with a capital S, unlike the scratch card's "/spin". The comparison
  // is exact, so the two must not be made alike.
  ExpectSent(HttpMethod::Post,
             "/activities/" + std::to_string(eventId) + "/wheel_games/" + std::to_string(wheel.id) +
                 "/Spin",
             nullptr);
  ASSERT_EQ(spun.message, NetworkErrorMessage::Success);
  ASSERT_TRUE(spun.record && spun.record->spinItem);

  std::optional<Outcome<LeaderboardSchema>> board;
  std::optional<Outcome<SelfRankSchema>> self;
  std::optional<Outcome<std::vector<RankRewards>>> bands;
  network->RequestActivityLeaderboard(
      eventId,
      [&](auto r, NetworkErrorMessage m) {
        board = Outcome<LeaderboardSchema>{r, m};
      },
      true);
  network->RequestActivitySelfRank(
      eventId,
      [&](auto r, NetworkErrorMessage m) {
        self = Outcome<SelfRankSchema>{r, m};
      },
      true);
  network->RequestActivityLeaderboardRewards(
      eventId,
      [&](auto r, NetworkErrorMessage m) {
        bands = Outcome<std::vector<RankRewards>>{r, m};
      },
      true);
  network->BatchRequest();
  // The three replies of the batch come through separate callbacks, so the loop waits until each
  // optional is filled.
  RunUntil([&] { return board && self && bands; });
  EXPECT_EQ(board->message, NetworkErrorMessage::Success);
  EXPECT_EQ(self->message, NetworkErrorMessage::Success);
  EXPECT_EQ(bands->message, NetworkErrorMessage::Success);
  ASSERT_TRUE(bands->record);
  EXPECT_FALSE(bands->record->empty());

  auto claim = Call<TakeRewards>([&](auto cb) { network->RequestClaimRankReward(eventId, cb); });
  // The request is well formed and is sent, and the refusal comes from the server because the
  // event is still running.
  ExpectSent(HttpMethod::Post, "/activities/" + std::to_string(eventId) + "/take_rewards", nullptr);
  EXPECT_EQ(claim.message, NetworkErrorMessage::RESULT_ERROR) << "play has not ended yet";
}

TEST_F(EndpointDevServerTest, ScratchCardPlayLeavesAPendingResultToTake) {
  CreatePlayer();
  const int32_t eventId = UniqueEventId();
  server.GameAdmin("seed-event", {{"kind", "scratchLottery"}, {"id", eventId}});
  const std::string prefix = "/activities/" + std::to_string(eventId);

  auto games = Call<std::vector<ActivityGameInfoSchema>>(
      [&](auto cb) { network->RequestActivityGames(eventId, cb); });
  ExpectSent(HttpMethod::Get, prefix + "/games", nullptr);
  ASSERT_TRUE(games.record);
  // common and scratchLottery may each be absent, so common is tested before it is read. An empty
  // iapProduct marks the card that can be played without a purchase.
  auto freeCard = std::find_if(games.record->begin(), games.record->end(), [](const auto& g) {
    return g.common && g.common->iapProduct.empty() && g.scratchLottery;
  });
  ASSERT_NE(freeCard, games.record->end());
  const int32_t gameId = freeCard->common->id;

  auto played = Call<ActivitySpinSchema>(
      [&](auto cb) { network->RequestActivitieSpin(eventId, gameId, false, cb); });
  // Sending takeSpinResult as false leaves the result on the server. That is what allows it to be
  // listed as pending below and taken in a separate request.
  ExpectSent(HttpMethod::Post, prefix + "/games/" + std::to_string(gameId) + "/spin",
             R"({"takeSpinResult":false})");
  ASSERT_TRUE(played.record);
  const std::string spinId = played.record->spinId;
  ASSERT_FALSE(spinId.empty());

  auto pending = Call<std::vector<ActivitySpinResultSchema>>(
      [&](auto cb) { network->RequestActivitieSpinResult(eventId, cb); });
  ExpectSent(HttpMethod::Get, prefix + "/spin_results", nullptr);
  ASSERT_TRUE(pending.record);
  EXPECT_TRUE(std::any_of(pending.record->begin(), pending.record->end(),
                          [&](const auto& p) { return p.spinId == spinId; }));

  auto taken =
      Call<ActivitySpinSchema>([&](auto cb) { network->RequestTakeActivitieSpin(spinId, cb); });
  // The spin id alone identifies the result; unlike the other routes in this test, this one
  // contains no event id.
  ExpectSent(HttpMethod::Post, "/activities/take_spin_result",
             (R"({"spinId":")" + spinId + R"("})").c_str());
  ASSERT_TRUE(taken.record);
  EXPECT_FALSE(taken.record->changeItems.empty());
  // Taking the result used it up, so the same id is refused the second time.
  auto twice =
      Call<ActivitySpinSchema>([&](auto cb) { network->RequestTakeActivitieSpin(spinId, cb); });
  EXPECT_EQ(twice.message, NetworkErrorMessage::RESULT_ERROR);
}

// --- Failures from the server's controls ---------------------------------------------------

TEST_F(EndpointDevServerTest, FailureCodesFromTheServersControls) {
  // The player must exist first. Without one, GET /player would answer 404 by itself and hide the
  // effect of the rules.
  CreatePlayer();
  struct Case {
    const char* name;
    nlohmann::json rule;
    NetworkErrorMessage message;
    bool hasRecord;
  };
  // Success can come with or without a record: a null body gives none, while an empty object gives
  // a record. A body that cannot be decoded is JSON_PARSE_FAILED, and an HTTP error status is
  // RESULT_ERROR.
  const std::vector<Case> cases = {
      {"null body", {{"body", "null"}}, NetworkErrorMessage::Success, false},
      {"empty object", {{"body", "empty-object"}}, NetworkErrorMessage::Success, true},
      {"wrong kind", {{"body", "wrong-kind"}}, NetworkErrorMessage::JSON_PARSE_FAILED, false},
      {"truncated", {{"body", "truncated"}}, NetworkErrorMessage::JSON_PARSE_FAILED, false},
      {"status 500", {{"status", 500}}, NetworkErrorMessage::RESULT_ERROR, false},
  };
  for (const Case& c : cases) {
    // Works on a copy because the table is const. The route and method are the same for each case,
    // so they are added here, and a fresh rule is set before each request.
    nlohmann::json rule = c.rule;
    rule["route"] = "/api/v1/player";
    rule["method"] = "GET";
    Fault(rule);
    auto reply = Call<PlayerSchema>([&](auto cb) { network->RequestPlayerData(cb); });
    EXPECT_EQ(reply.message, c.message) << c.name;
    EXPECT_EQ(reply.record.has_value(), c.hasRecord) << c.name;
  }
}

TEST_F(EndpointDevServerTest, AnUnverifiedTokenIsA401Failure) {
  CreatePlayer();
  // One extra character is enough to make the token fail verification. The player exists, so the
  // refusal is due to the token and not to a missing player.
  token = me.idToken + "x";
  auto reply = Call<PlayerSchema>([&](auto cb) { network->RequestPlayerData(cb); });
  EXPECT_EQ(reply.message, NetworkErrorMessage::RESULT_ERROR);
  EXPECT_FALSE(reply.record);
  EXPECT_FALSE(CallFlag([&](auto cb) { network->SendFriendInvitation(me.uid, cb); }));
}

TEST_F(EndpointDevServerTest, AReplyPastTheTimeOutFails) {
  CreatePlayer();
  // Replaces the module only after the player was created with the longer limit. The reply is held
  // back for 3000 ms against a limit of 1000 ms, and the 30-second wait in RunUntil leaves room
  // for the module to report the failure itself.
  network = MakeModule(1000);
  Fault({{"route", "/api/v1/player/items"}, {"delayMs", 3000}});
  auto reply = Call<std::vector<ItemSchema>>([&](auto cb) { network->RequestItems(cb, false); });
  EXPECT_EQ(reply.message, NetworkErrorMessage::RESULT_ERROR);
  EXPECT_FALSE(reply.record);
}

TEST_F(EndpointDevServerTest, ABatchEntryWith404FailsOnlyItself) {
  CreatePlayer();
  // The rule names the mails route although the request on the wire goes to /batch, so it has to
  // take effect on the single entry inside the batch.
  Fault({{"route", "/api/v1/mails"}, {"status", 404}});
  std::optional<Outcome<MailsSchema>> mails;
  std::optional<Outcome<DailyLoginSchema>> daily;
  std::optional<Outcome<std::vector<ItemSchema>>> items;
  network->RequestDailyLoginInfo(
      [&](auto r, NetworkErrorMessage m) {
        daily = Outcome<DailyLoginSchema>{r, m};
      },
      true);
  // Queued between the other two, so the failing entry has a neighbour on each side. Both must
  // still succeed with a record, which shows that results are matched to their own callbacks and
  // that one error does not end the batch.
  network->RequestMails(
      [&](auto r, NetworkErrorMessage m) {
        mails = Outcome<MailsSchema>{r, m};
      },
      true);
  network->RequestItems(
      [&](auto r, NetworkErrorMessage m) {
        items = Outcome<std::vector<ItemSchema>>{r, m};
      },
      true);
  network->BatchRequest();
  RunUntil([&] { return mails && daily && items; });
  EXPECT_EQ(mails->message, NetworkErrorMessage::RESULT_ERROR);
  EXPECT_EQ(daily->message, NetworkErrorMessage::Success);
  EXPECT_EQ(items->message, NetworkErrorMessage::Success);
  EXPECT_TRUE(daily->record && items->record);
}

}  // namespace
}  // namespace game
