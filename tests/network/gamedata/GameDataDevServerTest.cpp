/*
 * Runs the model and a real network module against a live server, so that routes, JSON, events and
 * the clock are tested together. SetUp signs up an account and creates its player data before any
 * test uses the model. Answers arrive only while RunUntil turns the transport and the frames, and
 * Await builds on it by waiting for one event. The token member decides which player the next
 * request speaks for, so tests with two players switch it back and forth. Fault arranges a single
 * failure for the test's own player.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "platform/engine/TestRuntime.h"
#include "src/framework/BoolArgs.h"
#include "src/framework/DailyLoginRewardArgs.h"
#include "src/framework/EventModule.h"
#include "src/framework/GameTime.h"
#include "src/framework/LeaderboardDataArgs.h"
#include "src/network/GameDataModule.h"
#include "src/network/PlayerDataController.h"
#include "tests/devserver/HttpsClient.h"
#include "tests/network/gamedata/RecordingGameDataHost.h"
#include "tests/network/support/DevServerConnection.h"
#include "tests/network/support/RecordingTransport.h"

// The game-data model against its own fixture's devserver over pinned TLS: each feature's
// happy path and one failure. Every test signs up its own player and scopes its faults to it.
namespace game::testing_gamedata {
namespace {

// Cuts newlines and spaces from the end, because a token read this way goes into a header, where a
// line end does not belong. A file that cannot be opened gives an empty string.
std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  std::string s = text.str();
  while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
    s.pop_back();
  return s;
}

// Shifts the server's clock through the admin listener.
void ShiftServerClock(int64_t offsetMs) {
  // QM_DEVSERVER_DIR must name the directory that holds both the server's settings and the admin
  // token.
  const std::filesystem::path base(std::getenv("QM_DEVSERVER_DIR"));
  const auto overlay = nlohmann::json::parse(ReadText(base / "settings-overlay.json"));
  devserver::testing::HttpsClient admin(overlay.at("admin").at("baseUrl").get<std::string>(), "");
  admin.SetDefaultHeader("Authorization", "Bearer " + ReadText(base / "admin-token"));
  ASSERT_EQ(admin.PostJson("/admin/clock", {{"offsetMs", offsetMs}}).status, 200);
}

// Keeps the ids of repeated runs apart by taking microseconds of the steady clock. The result lies
// between 200000 and 899999: a count of 1500123 leaves 100123 after the modulo and gives 300123.
int32_t UniqueEventId() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return 200000 + static_cast<int32_t>(
                      std::chrono::duration_cast<std::chrono::microseconds>(now).count() % 700000);
}

class GameDataDevServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NetworkModule::Options options;
    options.transport = wire;
    // The network and the model share one GameTime, so the server time that comes with an answer
    // is also the time the model's own checks use.
    options.time = &gameTime;
    // All four entries point to the same server, so a request ends up there whichever entry is
    // picked.
    for (int i = 0; i < 4; ++i)
      options.servers.push_back({"", server.BaseUrl(), server.Pin()});
    network = std::make_unique<NetworkModule>(std::move(options));
    // The lambda reads the member when it is asked, so assigning token is enough to speak as
    // another player.
    network->SetTokenProvider([this] { return token; });
    model = std::make_unique<GameDataModule>(
        GameDataModule::Options{network.get(), &events, &gameTime, host});
    me = server.SignUpAnonymous();
    token = me.idToken;
    bool created = false;
    // The account needs player data before the model can read anything. The flag turns true only
    // if a player came back, so a refused creation ends in the time limit of RunUntil.
    network->RequestCreateNewPlayerData([&](std::optional<PlayerSchema> player,
                                            NetworkErrorMessage) { created = player.has_value(); });
    RunUntil([&] { return created; });
    PlayerDataController::SetFirebaseUID(me.uid);
  }
  // The uid is static and outlives the fixture, so it is cleared before the next test.
  void TearDown() override { PlayerDataController::ResetForTests(); }

  // Turns the loop by hand: wait on the transport, run a frame, pump the answers, until done holds
  // or thirty seconds have passed. The limit uses the steady clock, so shifting the server's clock
  // does not move it. A timeout leaves only this helper, and the calling test goes on with its
  // next line.
  void RunUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      wire->Wait(20);
      runtime.Frame(10);
      wire->Pump();
    }
    ASSERT_TRUE(done()) << "no answer in time";
  }

  // Subscribes, runs `request`, and waits for the event; its argument's flag, or true for an
  // argument without one.
  bool Await(EventType type, const std::function<void()>& request) {
    // Empty means that no event has come yet. A failed read stores false and so ends the wait as
    // well.
    std::optional<bool> flag;
    auto handle = EventModule::EventHandle::FromFunction([&](const EventArgs& args) {
      if (const auto* b = dynamic_cast<const BoolArgs*>(&args))
        flag = b->Value();
      else if (const auto* l = dynamic_cast<const LeaderboardDataArgs*>(&args))
        flag = l->Success();
      else
        flag = true;
    });
    // Subscribing has to come before the request, because a cached list is announced inside the
    // call and would otherwise be missed.
    events.Subscribe(type, handle, true);
    request();
    RunUntil([&] { return flag.has_value(); });
    // After a timeout there is no value; the caller then gets false in addition to the failure
    // already recorded.
    return flag.value_or(false);
  }

  // Ties the rule to the test's own player and to one use, so the next read of the same route gets
  // through again. It uses the uid of me, whatever token holds at the time.
  void Fault(nlohmann::json rule) {
    rule["uid"] = me.uid;
    rule["count"] = 1;
    server.AddFault(rule);
  }

  // Members are destroyed in reverse order, so the model goes before the network it points to, and
  // both go before the token, the events and the clock they use. Keep that order when adding
  // members.
  testing_net::DevServerConnection server;
  testing_net::DevServerConnection::Account me;
  engine::TestRuntime runtime;
  GameTime gameTime;
  EventModule events;
  std::shared_ptr<RecordingGameDataHost> host = std::make_shared<RecordingGameDataHost>();
  std::shared_ptr<testing_net::RecordingTransport> wire =
      std::make_shared<testing_net::RecordingTransport>();
  std::string token;
  std::unique_ptr<NetworkModule> network;
  std::unique_ptr<GameDataModule> model;
};

TEST_F(GameDataDevServerTest, ItemsAndSystemParametersArriveAndAFailureIsAnnounced) {
  EXPECT_TRUE(Await(EventType::OnReceiveSystemInfo, [&] { model->RequestSystemInfo(false); }));
  EXPECT_GT(model->ClientSystemParameters()->count(4), 0u);
  EXPECT_TRUE(Await(EventType::OnReceiveItems, [&] { model->RequestItems(false); }));
  ASSERT_NE(model->GetItem(ItemType::Coin), nullptr);
  EXPECT_EQ(model->GetItem(ItemType::Coin)->amount, 1'000'000);
  Fault({{"route", "/api/v1/player/items"}, {"status", 500}});
  EXPECT_FALSE(Await(EventType::OnReceiveItems, [&] { model->RequestItems(false); }));
  EXPECT_EQ(model->GetItem(ItemType::Coin)->amount, 1'000'000) << "the table is kept";
  // This time the body is null instead of an error status, and it must be announced as a failure
  // in the same way.
  Fault({{"route", "/api/v1/system/info"}, {"body", "null"}});
  EXPECT_FALSE(Await(EventType::OnReceiveSystemInfo, [&] { model->RequestSystemInfo(false); }));
}

TEST_F(GameDataDevServerTest, FriendListsArriveInOneBatchAndAFailedEntryStillAnnounces) {
  const auto inviter = server.SignUpAnonymous();
  // The second account acts first: with its token in place it creates its own player data and then
  // invites the test's player.
  token = inviter.idToken;
  bool made = false;
  network->RequestCreateNewPlayerData([&](auto, NetworkErrorMessage) { made = true; });
  RunUntil([&] { return made; });
  bool invited = false;
  network->SendFriendInvitation(me.uid, [&](bool) { invited = true; });
  RunUntil([&] { return invited; });
  // The lists belong to the player whose token is sent, so the test's own token has to be back
  // before the model reads them.
  token = me.idToken;

  int announced = 0;
  for (EventType type : {EventType::OnReceiveFriendRanking, EventType::OnReceivedInvitation,
                         EventType::OnReceivedMyInvitation, EventType::OnReceiveRecommend,
                         EventType::OnReceiveAllRanking}) {
    events.Subscribe(type, EventModule::EventHandle::FromFunction([&](const EventArgs&) {
                       ++announced;
                       // Plays the part of the friends page, which takes one off the count for
                       // each event.
                       --model->RequestingCount();
                     }),
                     false);
  }
  model->RequestFriendInfos();
  RunUntil([&] { return announced == 5; });
  EXPECT_EQ(model->RequestingCount(), 0);
  EXPECT_TRUE(model->CheckInvitationListHasExist(inviter.uid));
  EXPECT_TRUE(model->CheckFriendListHasExist(me.uid)) << "the friend ranking holds the player";

  // Only one of the five entries fails. Waiting for a total of ten events shows that the failed
  // entry is announced like the others.
  Fault({{"route", "/api/v1/invite/friends"}, {"status", 404}});
  model->RequestFriendInfos();
  RunUntil([&] { return announced == 10; });
  EXPECT_EQ(model->RequestingCount(), 0);
  EXPECT_TRUE(model->CheckInvitationListHasExist(inviter.uid)) << "a failed read keeps its list";
}

TEST_F(GameDataDevServerTest, BattlePagesAndTheAttackTarget) {
  const auto victim = me;
  // The attack needs something to hit, so land 3 is completed at level 4; RequestAttack below
  // names the same land.
  server.GameAdmin(
      "set-player",
      {{"uid", victim.uid},
       {"lands", {{{"landId", 3}, {"buildingId", 4}, {"level", 4}, {"completed", true}}}}});
  const auto attacker = server.SignUpAnonymous();
  token = attacker.idToken;
  bool made = false;
  network->RequestCreateNewPlayerData([&](auto, NetworkErrorMessage) { made = true; });
  RunUntil([&] { return made; });
  // Gives the attacker a pending attack and its target by hand, before the request that uses them.
  server.GameAdmin("set-player", {{"uid", attacker.uid},
                                  {"pendingAction", "Attack"},
                                  {"attackTargets", nlohmann::json::array({victim.uid})}});
  bool attacked = false;
  network->RequestAttack(victim.uid, 3, [&](auto, NetworkErrorMessage) { attacked = true; });
  RunUntil([&] { return attacked; });

  // Back to the victim, whose uid SetUp gave to PlayerDataController; reports on other victims
  // would be filtered out.
  token = victim.idToken;
  model->InitBattleHistoryData();
  // Reads page after page until the model marks the end. The first page brings the attack, and the
  // empty page after it sets the mark without being counted, so RequestedPage stops at 1. The
  // answered flag lives inside the loop so that each round waits for its own answer.
  while (!model->AllReportsReceived()) {
    bool answered = false;
    network->RequestBattleReports(
        model->RequestedPage(),
        [&](std::optional<BattlesSchema> page, NetworkErrorMessage) {
          if (page)
            model->AddRecords(page->records);
          answered = true;
        },
        false);
    RunUntil([&] { return answered; });
  }
  ASSERT_FALSE(model->BattleHistoryRecords()->empty());
  EXPECT_EQ(model->BattleHistoryRecords()->front().PlayerId, attacker.uid);
  EXPECT_EQ(model->RequestedPage(), 1);

  // Makes sure there is another player the attack list can offer.
  server.GameAdmin("seed-players", {{"count", 1}});
  std::optional<NetworkErrorMessage> listed;
  model->SendAttack([&](auto, NetworkErrorMessage message) { listed = message; });
  RunUntil([&] { return listed.has_value(); });
  EXPECT_EQ(*listed, NetworkErrorMessage::Success);
  ASSERT_TRUE(model->CurrentTarget().has_value());

  Fault({{"route", "/api/v1/attacklist"}, {"status", 500}});
  // Without the reset, the value from the first answer would end the wait before the second one
  // arrives.
  listed.reset();
  model->SendAttack([&](auto, NetworkErrorMessage message) { listed = message; });
  RunUntil([&] { return listed.has_value(); });
  EXPECT_FALSE(model->CurrentTarget().has_value());
}

TEST_F(GameDataDevServerTest, MailsOfANewPlayerAreReadClaimedAndDeleted) {
  // The items are read first, so that the claimed reward has balances to change.
  ASSERT_TRUE(Await(EventType::OnReceiveItems, [&] { model->RequestItems(false); }));
  ASSERT_TRUE(Await(EventType::OnReceivedMails, [&] { model->RequestMails(false); }));
  const auto rewards = model->GetAllMails(MailType::reward);
  ASSERT_FALSE(rewards.empty());
  ASSERT_FALSE(model->GetAllMails(MailType::notification).empty());
  // The mail is held through the claim and its flag is read from this same handle, so the cached
  // mail has to be updated in place.
  const MailCache::Mail reward = rewards.front();
  Await(EventType::OnReceivedMails, [&] { model->TakeMailReward(reward->_id, true); });
  EXPECT_TRUE(reward->isTakeOut);
  ASSERT_FALSE(host->flights.empty());
  // The host only records the flight. Calling its callback here stands for the reward reaching its
  // goal, which is when the balance is set.
  host->flights.back().onReached();
  EXPECT_NE(host->calls.back().find("Set"), std::string::npos) << "a balance moved on landing";
  const MailCache::Mail notice = model->GetAllMails(MailType::notification).front();
  Await(EventType::OnReceivedMails, [&] { model->ReadMail(notice->_id); });
  EXPECT_TRUE(notice->isRead);
  Await(EventType::OnReceivedMails, [&] { model->DeleteMails(MailType::notification); });
  // A kind without mails is returned as ZeroMail, and the failed read below ends in the same
  // value.
  EXPECT_EQ(model->GetAllMails(MailType::notification), model->ZeroMail());

  // The rule names GET, so a request with another method on this route cannot use it up.
  Fault({{"route", "/api/v1/mails"}, {"method", "GET"}, {"status", 500}});
  EXPECT_FALSE(Await(EventType::OnReceivedMails, [&] { model->RequestMails(false); }));
  // A failed mail read leaves no mails behind, unlike the items and the friend lists, which keep
  // their old content.
  EXPECT_EQ(model->GetAllMails(MailType::reward), model->ZeroMail());
}

TEST_F(GameDataDevServerTest, DailySignAndAchievements) {
  ASSERT_TRUE(Await(EventType::OnReceiveItems, [&] { model->RequestItems(false); }));
  model->SendDailyLogin(false);
  // The daily read raises no event, so the test waits for the record itself.
  RunUntil([&] { return model->DailyInfo() != nullptr; });
  ASSERT_TRUE(model->DailyInfo()->canSign);
  model->SignTodayLogin();
  RunUntil([&] { return !host->messages.empty(); });
  EXPECT_FALSE(model->DailyInfo()->canSign);
  std::shared_ptr<const std::vector<ChangeItemSchema>> changes;
  // Stands in for the daily page: the button raises the event, and this handler applies the new
  // balances.
  events.Subscribe(EventType::OnTakeDailyRewards,
                   EventModule::EventHandle::FromFunction([&](const EventArgs& args) {
                     changes = dynamic_cast<const DailyLoginRewardArgs&>(args).ChangeItems();
                     model->UpdateItemAmount(changes.get());
                   }),
                   true);
  host->messages.front().onButton();
  // The event is raised inside the button call, so no waiting is needed before the check.
  ASSERT_NE(changes, nullptr);
  for (const ChangeItemSchema& change : *changes) {
    // A change for an item that is not in the table has no balance to compare and is passed over.
    if (model->CheckItemExist(change.id)) {
      EXPECT_EQ(model->GetItem(change.id)->amount, change.amount);
    }
  }
  Fault({{"route", "/api/v1/daily/sign"}, {"status", 500}});
  host->messages.clear();
  model->SignTodayLogin();
  // A failed sign opens no message, so the closing of the loading screen is the only mark of the
  // answer. Since the last closing, a message has been recorded, so the wait cannot end on the old
  // entry.
  RunUntil([&] { return host->calls.back() == "CloseLoadingNow"; });
  EXPECT_TRUE(host->messages.empty());

  EXPECT_TRUE(Await(EventType::OnReceiveAchievements, [&] { model->RequestAchievement(true); }));
  EXPECT_GT(model->AchievementUIData()->Amount, 0);
  // The list just read is not served again: called with true, the request goes out and meets this
  // fault.
  Fault({{"route", "/api/v1/player/achievements"}, {"status", 500}});
  EXPECT_FALSE(Await(EventType::OnReceiveAchievements, [&] { model->RequestAchievement(true); }));
}

TEST_F(GameDataDevServerTest, EventsWheelsLeaderboardAndScratchCardsOnTheServerClock) {
  const int32_t wheelId = UniqueEventId();
  const int32_t scratchId = wheelId + 1;
  // With a condition of 1, a single spin is enough to make the wheel event due.
  server.GameAdmin("seed-event", {{"kind", "wheel"}, {"id", wheelId}, {"everySpinCount", 1}});
  server.GameAdmin("seed-event", {{"kind", "scratchLottery"}, {"id", scratchId}});
  ASSERT_TRUE(Await(EventType::OnReceivedActivities, [&] { model->RequestCurrentActivity(); }));
  ASSERT_NE(model->GetCertainActivityFromId(ActivityGameType::wheel, wheelId), nullptr);
  // The slot's round: a spin, its count, and the wheels of the events whose condition is met.
  bool spun = false;
  network->RequestSpin([&](auto, NetworkErrorMessage) { spun = true; }, 1);
  RunUntil([&] { return spun; });
  // The model's own count moves with this call, not with the answer to the spin.
  model->IncreaseSpinCountForRoulette();
  // This is a copy, because the model reuses the list it returns.
  const std::vector<int32_t> due = model->CheckRouletteActivitiesReachedRequestCondition();
  // The id is searched for and not compared with the whole list, since the server may hold other
  // wheel events that are due as well.
  ASSERT_NE(std::find(due.begin(), due.end(), wheelId), due.end());
  EXPECT_TRUE(
      Await(EventType::OnReceiveRouletteGames, [&] { model->RequestRouletteGames(wheelId); }));
  EXPECT_FALSE(model->RouletteDatas()->at(wheelId)->empty());
  EXPECT_TRUE(model->CheckHasFreeSpin(wheelId));

  EXPECT_TRUE(
      Await(EventType::OnReceivedLeaderboard, [&] { model->RequestRouletteLeaderboard(wheelId); }));
  // Lets the leaderboard be read again at once, so that the second request really goes out and
  // meets the fault.
  model->ClearRouletteRequestCDTime(wheelId);
  Fault({{"route", "/api/v1/activities/" + std::to_string(wheelId) + "/user_points"},
         {"status", 500}});
  EXPECT_FALSE(
      Await(EventType::OnReceivedLeaderboard, [&] { model->RequestRouletteLeaderboard(wheelId); }));

  const size_t before = wire->Requests().size();
  EXPECT_TRUE(Await(EventType::OnReceiveScratchLotteryGames,
                    [&] { model->RequestScratchLotteryGames(scratchId); }));
  ASSERT_NE(model->GetScratchLotteryListData(scratchId), nullptr);
  // The cache is checked only if the first card's next play is more than 400 seconds away, which
  // puts it beyond the 301 seconds the clock is shifted by below.
  const bool waiting =
      model->GetScratchLotteryListData(scratchId)->front()->NextCanPlay > gameTime.NowSec() + 400;
  if (waiting) {
    EXPECT_TRUE(Await(EventType::OnReceiveScratchLotteryGames,
                      [&] { model->RequestScratchLotteryGames(scratchId); }));
    EXPECT_EQ(wire->Requests().size(), before + 1) << "answered from the cache";
  }
  // Three hundred seconds later on the server's clock the cards are read again.
  ShiftServerClock(301'000);
  model->RequestAchievement(true);  // any answer carries the shifted time
  // The shift reaches the model only through the time in an answer, so the test waits until the
  // shared clock shows it.
  RunUntil([&] { return gameTime.DifferenceSec() >= 300; });
  // Counted after the achievement request has gone out, so that request is not mistaken for a new
  // read of the cards.
  const size_t beforeShifted = wire->Requests().size();
  EXPECT_TRUE(Await(EventType::OnReceiveScratchLotteryGames,
                    [&] { model->RequestScratchLotteryGames(scratchId); }));
  EXPECT_EQ(wire->Requests().size(), beforeShifted + 1);
  // The clock belongs to the server and not to one player, so the shift is taken back for the
  // tests that follow.
  ShiftServerClock(0);
}

}  // namespace
}  // namespace game::testing_gamedata
