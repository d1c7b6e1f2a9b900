/*
 * Follows a leaderboard from request to claimed reward. A board is put together from three reads
 * sent as one batch: the rows, the player's own rank and the reward bands. The suite's own
 * subscription collects each announced board, since the fixture records only the kind of argument.
 * The tests cover assembly, caching, repeated requests, a failure of any single read, and
 * claiming. SetUp already sends two requests, so the first board read has index 2 and a claim
 * after it index 3.
 */
#include "src/framework/LeaderboardDataArgs.h"
#include "src/network/PlayerDataController.h"
#include "tests/network/gamedata/GameDataFixture.h"

namespace game::testing_gamedata {
namespace {

// The multiples are deliberately out of order and one row has rank 11, beyond both bands, so that
// sorting and missing rewards show up.
constexpr char kBoard[] =
    R"({"bgImage":"bg","popupbgImage":"pop","titleImage":"title",)"
    R"("itemTransferPoint":[{"item":{"id":5,"icon":"i5"},"multiple":0.5},)"
    R"({"item":{"id":6},"multiple":2.0},{"item":{"id":7},"multiple":1.0}],)"
    R"("leaderboards":[{"player":{"_id":"u1","name":"One","iconName":"pop1","facebookId":9},)"
    R"("point":300,"ranking":3},{"player":{"_id":"u2"},"point":10,"ranking":11}]})";
constexpr char kSelf[] = R"({"point":120,"ranking":1,"isTakeReward":false})";
// The bands overlap at rank 3, which makes the order of the search visible.
constexpr char kBands[] =
    R"([{"rankStart":1,"rankEnd":3,"exchangedItems":[{"id":1,"amount":100}]},)"
    R"({"rankStart":3,"rankEnd":10,"exchangedItems":[{"id":2,"amount":5}]}])";

class LeaderboardTest : public GameDataFixture {
 protected:
  // Provides what a board and a claim draw on: the player's ids, a current event 4 with its times
  // in milliseconds, and an item 1 whose amount a claim can change.
  void SetUp() override {
    events.Subscribe(EventType::OnReceivedLeaderboard,
                     EventModule::EventHandle::FromFunction([this](const EventArgs& args) {
                       const auto* board = dynamic_cast<const LeaderboardDataArgs*>(&args);
                       // A fatal assertion in the lambda returns from the lambda only; the wrong
                       // argument is not collected and the test continues.
                       ASSERT_NE(board, nullptr);
                       boards.push_back({board->Success(), board->Value()});
                     }),
                     false);
    PlayerDataController::SetFirebaseUID("me");
    PlayerDataController::SetFBID("12345678901");
    model->RequestCurrentActivity();
    Answer(0, 200,
           R"([{"id":4,"endAt":1700000100999,"rewardStartAt":1700000200000,)"
           R"("rewardEndAt":1800000000000,"games":[{"id":1,"play":1}]}])");
    model->RequestItems(false);
    Answer(1, 200, R"([{"id":1,"amount":10}])");
  }
  // Answers go in the order rows, own rank, bands. The three reads leave as one request, so the
  // count rises by one and its old value is the index to answer.
  void ReadBoard(int32_t activityId, const std::vector<std::pair<int, std::string>>& answers) {
    const size_t before = SentCount();
    model->RequestRouletteLeaderboard(activityId);
    ASSERT_EQ(SentCount(), before + 1);
    AnswerBatch(before, answers);
  }
  std::vector<std::pair<bool, std::shared_ptr<const RouletteLeaderboardData>>> boards;
};

TEST_F(LeaderboardTest, AssemblesTheThreeReadsWithRuleAndRewardBands) {
  ReadBoard(4, {{200, kBoard}, {200, kSelf}, {200, kBands}});
  EXPECT_EQ(Sent(2).body, R"({"batch":[{"url":"/api/v1/activities/4/leaderboards","method":"GET"},)"
                          R"({"url":"/api/v1/activities/4/user_points","method":"GET"},)"
                          R"({"url":"/api/v1/activities/4/rank_rewards","method":"GET"}]})");
  ASSERT_EQ(boards.size(), 1u);
  ASSERT_TRUE(boards[0].first);
  const RouletteLeaderboardData& data = *boards[0].second;
  EXPECT_EQ(data.ActivityId, 4);
  // Milliseconds are cut down to whole seconds: 1700000100999 gives 1700000100.
  EXPECT_EQ(data.RouletteEndTime, 1700000100);
  EXPECT_EQ(data.RewardClaimStartTime, 1700000200);
  EXPECT_EQ(data.TitleImageKey, "title");
  EXPECT_EQ(data.PopupBGImageString, "pop");
  // The rule scales items against the highest multiple, here 2.0, and lists them from the highest
  // multiple down. The amounts are 2.0/2.0 = 1 for item 6, 2.0/1.0 = 2 for item 7 and 2.0/0.5 = 4
  // for item 5.
  EXPECT_EQ(data.Rule.HighestScore, 2.0f);
  ASSERT_EQ(data.Rule.CollectItems.size(), 3u);
  EXPECT_EQ(data.Rule.CollectItems[0].id, 6);
  EXPECT_EQ(data.Rule.CollectItems[0].amount, 1);
  EXPECT_EQ(data.Rule.CollectItems[1].amount, 2);
  EXPECT_EQ(data.Rule.CollectItems[2].amount, 4);
  EXPECT_EQ(data.Rule.CollectItems[2].icon, "i5");
  ASSERT_EQ(data.CurrentLeaderboard.size(), 2u);
  EXPECT_EQ(data.CurrentLeaderboard[0]->PlayerName, "One");
  EXPECT_EQ(data.CurrentLeaderboard[0]->Score, 300);
  EXPECT_EQ(data.CurrentLeaderboard[0]->Rewards->at(0).id, 1) << "rank 3: the first band";
  EXPECT_EQ(data.CurrentLeaderboard[1]->Rewards, nullptr) << "rank 11: no band";
  EXPECT_EQ(data.MyRanking->PlayerId, "me");
  // The id was set as text and exceeds 32 bits, so it has to be read into a wider number.
  EXPECT_EQ(data.MyRanking->FacebookId, 12345678901);
  EXPECT_EQ(data.MyRanking->Rewards, data.CurrentLeaderboard[0]->Rewards) << "one shared list";
}

// The board is read at server offset 1000. At 1599, 599 seconds later, the stored board is
// announced again without a request; at 1600 the full 600 have passed and a new read goes out.
TEST_F(LeaderboardTest, CachedForSixHundredSecondsOfServerTime) {
  ShiftServerClock(1000);
  ReadBoard(4, {{200, kBoard}, {200, kSelf}, {200, kBands}});
  ShiftServerClock(1599);
  model->RequestRouletteLeaderboard(4);
  EXPECT_EQ(SentCount(), 3u);
  ASSERT_EQ(boards.size(), 2u) << "answered inside the call";
  EXPECT_EQ(boards[1], boards[0]);
  ShiftServerClock(1600);
  model->RequestRouletteLeaderboard(4);
  EXPECT_EQ(SentCount(), 4u);
}

// The second call neither sends nor announces. The single answer then yields a single board, not
// one for each call.
TEST_F(LeaderboardTest, AskingAgainWhileTheReadsAreOutWaitsForTheirAnswer) {
  model->RequestRouletteLeaderboard(4);
  ASSERT_EQ(SentCount(), 3u);
  model->RequestRouletteLeaderboard(4);
  EXPECT_TRUE(boards.empty()) << "no board before its rows have arrived";
  EXPECT_EQ(SentCount(), 3u);
  AnswerBatch(2, {{200, kBoard}, {200, kSelf}, {200, kBands}});
  ASSERT_EQ(boards.size(), 1u);
  EXPECT_TRUE(boards[0].first);
  ASSERT_NE(boards[0].second, nullptr);
  EXPECT_EQ(boards[0].second->CurrentLeaderboard.size(), 2u);
}

struct FailingRead {
  const char* name;
  // Position of the failing read in the batch: 0 rows, 1 own rank, 2 bands.
  size_t index;
};

class LeaderboardFailureTest : public LeaderboardTest,
                               public ::testing::WithParamInterface<FailingRead> {};

// The batch itself succeeds and only one entry carries 500. The listener still gets one
// announcement, with a false flag and no data. The server clock does not move before the second
// request, so its being sent shows that the failure was not held for 600 seconds.
TEST_P(LeaderboardFailureTest, OneFailedReadFailsTheBoardAndClearsTheCoolDown) {
  std::vector<std::pair<int, std::string>> answers = {{200, kBoard}, {200, kSelf}, {200, kBands}};
  answers[GetParam().index] = {500, "{}"};
  ReadBoard(4, answers);
  ASSERT_EQ(boards.size(), 1u);
  EXPECT_FALSE(boards[0].first);
  EXPECT_EQ(boards[0].second, nullptr);
  model->RequestRouletteLeaderboard(4);
  EXPECT_EQ(SentCount(), 4u) << "the next request reads again";
}

INSTANTIATE_TEST_SUITE_P(EachRead, LeaderboardFailureTest,
                         ::testing::Values(FailingRead{"Rows", 0}, FailingRead{"OwnRank", 1},
                                           FailingRead{"Bands", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// SetUp made only event 4 current. The reads for event 5 are sent and all succeed, yet the board
// is refused.
TEST_F(LeaderboardTest, AnEventThatIsNotCurrentGivesNoBoard) {
  ReadBoard(5, {{200, kBoard}, {200, kSelf}, {200, kBands}});
  ASSERT_EQ(boards.size(), 1u);
  EXPECT_FALSE(boards[0].first);
}

// Bands are looked up by rank alone, without an event id. The second answer replaces them with one
// band from 1 to 99 that names no items, so ranks 3 and 11 both get an empty list, not a missing
// one.
TEST_F(LeaderboardTest, TheRewardBandsOfTheLastReadServeEveryEvent) {
  ReadBoard(4, {{200, kBoard}, {200, kSelf}, {200, kBands}});
  const auto firstRewards = boards[0].second->CurrentLeaderboard[0]->Rewards;
  // Without this the second read would be served from the stored board and nothing would be sent.
  model->ClearRouletteRequestCDTime(4);
  ReadBoard(4, {{200, kBoard}, {200, kSelf}, {200, R"([{"rankStart":1,"rankEnd":99}])"}});
  EXPECT_EQ(model->GetRewardsFromRank(11)->size(), 0u);
  EXPECT_EQ(model->GetRewardsFromRank(3)->size(), 0u) << "the new bands for every rank";
  EXPECT_EQ(firstRewards->at(0).id, 1) << "a list handed out stays whole";
}

// The new balance comes from "changeItems", which holds totals: 10 owned plus 100 won is 110.
// Loading is closed before the coins are pushed and the message is shown. The press during the
// open claim sends nothing and shows no second loading screen; the last one is refused because the
// reward is marked as taken.
TEST_F(LeaderboardTest, ClaimAppliesTheChangesOnceAndRefusesWhenTaken) {
  model->ClaimRankRewards(4);
  EXPECT_EQ(SentCount(), 2u) << "no board: nothing";
  ReadBoard(4, {{200, kBoard}, {200, kSelf}, {200, kBands}});
  model->ClaimRankRewards(4);
  model->ClaimRankRewards(4);  // a second press while the first is out
  ASSERT_EQ(SentCount(), 4u);
  EXPECT_EQ(Route(3), "/activities/4/take_rewards");
  Answer(3, 200,
         R"({"exchangedItems":[{"id":1,"amount":100}],"changeItems":[{"id":1,"amount":110}]})");
  EXPECT_EQ(host->calls, (std::vector<std::string>{"ShowLoading", "CloseLoadingAsync",
                                                   "SetCoins 110", "Message ^text_reward"}));
  EXPECT_EQ(model->GetItem(1)->amount, 110);
  EXPECT_TRUE(model->GetRouletteLeaderboard(4)->HasTakenReward);
  EXPECT_EQ(HeardOf(EventType::OnClaimRankRewards).size(), 1u);
  model->ClaimRankRewards(4);
  EXPECT_EQ(SentCount(), 4u);
}

// Only the player's own rank failed, but that leaves no board at all, so the claim stops before
// the loading screen and before any request.
TEST_F(LeaderboardTest, NoClaimAfterAFailedFirstRead) {
  ReadBoard(4, {{200, kBoard}, {500, "{}"}, {200, kBands}});
  model->ClaimRankRewards(4);
  EXPECT_EQ(SentCount(), 3u);
  EXPECT_TRUE(host->calls.empty());
}

// A failed claim still closes the loading screen, but it announces nothing and does not mark the
// reward as taken, so the next press sends a fresh request.
TEST_F(LeaderboardTest, AFailedClaimCanBeTriedAgain) {
  ReadBoard(4, {{200, kBoard}, {200, kSelf}, {200, kBands}});
  model->ClaimRankRewards(4);
  Fail(3);
  EXPECT_EQ(host->calls, (std::vector<std::string>{"ShowLoading", "CloseLoadingAsync"}));
  EXPECT_TRUE(HeardOf(EventType::OnClaimRankRewards).empty());
  model->ClaimRankRewards(4);
  EXPECT_EQ(SentCount(), 5u);
}

// Amounts come from dividing by the multiple, so a multiple of 0 needs its own result: the item
// stays in the list with amount 0. No points at all give a highest score of 0.
TEST(ScoreRule, EmptyPointsAndAZeroMultipleGiveNoAmount) {
  EXPECT_EQ(RouletteLeaderboard::MakeScoreRule({}).HighestScore, 0.0f);
  const ScoreRule rule = RouletteLeaderboard::MakeScoreRule({{ItemSchema{1, "", "", 0}, 0.0f}});
  ASSERT_EQ(rule.CollectItems.size(), 1u);
  EXPECT_EQ(rule.CollectItems[0].amount, 0);
}

}  // namespace
}  // namespace game::testing_gamedata
