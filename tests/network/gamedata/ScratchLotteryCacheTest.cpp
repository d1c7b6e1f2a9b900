/*
 * Checks when the scratch-card lists of an activity are read from the server and when the cache
 * answers, and what the rows built from a reply contain. Two things decide whether Request sends:
 * the time since the last read on the server's clock, and whether the first card of the cached
 * list can be played by now. Tests steer both, through ShiftServerClock and the time given to
 * Cards, and then count the requests sent.
 */
#include "tests/network/gamedata/GameDataFixture.h"

namespace game::testing_gamedata {
namespace {

using Arg = Heard::Arg;

class ScratchLotteryCacheTest : public GameDataFixture {
 protected:
  // One free card and one bought card; the first card is playable again at `nextMs`.
  static std::string Cards(int64_t nextMs, bool freeCanPlay = true) {
    // Times are in milliseconds. freeCanPlay touches the first card alone; the second has a
    // product and can be played in every case.
    return R"([{"common":{"id":1,"play":2,"nextCanPlayAt":)" + std::to_string(nextMs) +
           R"(,"canPlay":)" + (freeCanPlay ? "true" : "false") +
           R"(},"scratchLottery":{"frameImage":"f","backgroundImage":"b","coverImage":"c"}},)"
           R"({"common":{"id":2,"play":2,"iapProduct":"card","canPlay":true}}])";
  }
  void Request() { model->RequestScratchLotteryGames(8); }
  // Card times are built from the clock the cache compares them with, so they hold under a shifted
  // server clock.
  int64_t ServerMs() const { return gameTime.Now(); }
};

TEST_F(ScratchLotteryCacheTest, AnswersFromTheCacheForThreeHundredServerSeconds) {
  // The argument is the whole offset in seconds, not a step: going from 5000 to 5010 moves the
  // server clock on by 10 s.
  ShiftServerClock(5000);  // the cache runs on the server's clock, not the device's
  Request();
  // An hour ahead, so the first card cannot trigger a read and the 300 s alone are tested.
  Answer(0, 200, Cards(ServerMs() + 3'600'000));
  ASSERT_EQ(HeardOf(EventType::OnReceiveScratchLotteryGames).size(), 1u);
  ShiftServerClock(5010);
  Request();
  EXPECT_EQ(SentCount(), 1u) << "10 s later: from the cache";
  EXPECT_EQ(HeardOf(EventType::OnReceiveScratchLotteryGames).size(), 2u)
      << "announced inside the request call";
  // 299 s after the first read the cache still answers; at 300 s, below, it no longer does.
  ShiftServerClock(5299);
  Request();
  EXPECT_EQ(SentCount(), 1u);
  ShiftServerClock(5300);
  Request();
  EXPECT_EQ(SentCount(), 2u) << "300 s after the read was sent";
}

TEST_F(ScratchLotteryCacheTest, APlayableFirstCardOrAClearedCoolDownReadsAgain) {
  Request();
  // The first card became playable a second ago, which overrides the cool-down although no time
  // has passed.
  Answer(0, 200, Cards(ServerMs() - 1000));
  Request();
  EXPECT_EQ(SentCount(), 2u) << "the first card is playable now";
  Answer(1, 200, Cards(ServerMs() + 3'600'000));
  // The first card is an hour away again, so the read that follows is due to the clearing alone.
  model->ClearScratchLotteryRequestCDTime(8);
  Request();
  EXPECT_EQ(SentCount(), 3u);
  model->ClearScratchLotteryRequestCDTime(99);  // no entry: nothing
}

TEST_F(ScratchLotteryCacheTest, RowsCarryTheCardsAndTheEventsEnd) {
  // The 999 at the end makes the division to seconds visible. The activity also carries a
  // rewardEndAt 100 s later, and the rows must take endAt.
  const int64_t endAt = kDeviceStartMs + 99'999;
  model->RequestCurrentActivity();
  Answer(0, 200,
         R"([{"id":8,"endAt":)" + std::to_string(endAt) + R"(,"rewardEndAt":)" +
             std::to_string(endAt + 100'000) + R"(,"games":[{"id":1,"play":2}]}])");
  Request();
  Answer(1, 200, Cards(7'000'999));
  const auto rows = model->GetScratchLotteryListData(8);
  ASSERT_EQ(rows->size(), 2u);
  const ScratchLotteryListData& first = *rows->front();
  EXPECT_EQ(first.ActivityID, 8);
  EXPECT_EQ(first.GameID, 1);
  EXPECT_EQ(first.PlayType, ActivityGameType::scratchLottery);
  // 7'000'999 ms cut down to whole seconds.
  EXPECT_EQ(first.NextCanPlay, 7000);
  EXPECT_EQ(first.ActivityEndTime, endAt / 1000);
  EXPECT_EQ(first.LotteryCoverImage, "c");
  EXPECT_EQ(model->GetScratchLotteryInfo(8)->front()->frameImage, "f");
  // An activity that was not requested gives null, not an empty list.
  EXPECT_EQ(model->GetScratchLotteryListData(9), nullptr);
}

struct FreeCase {
  const char* name;
  bool freeCanPlay;
  bool expected;
};

class FreeLotteryTest : public ScratchLotteryCacheTest,
                        public ::testing::WithParamInterface<FreeCase> {};

TEST_P(FreeLotteryTest, OnlyAPlayableCardWithoutAProductCounts) {
  // Before any reply there are no cards, and that counts as no free lottery.
  EXPECT_FALSE(model->CheckHasFreeLottery(8));
  Request();
  // In the waiting case the bought card is the one playable card, so the expected false shows that
  // it is not counted.
  Answer(0, 200, Cards(0, GetParam().freeCanPlay));  // the bought card can always be played
  EXPECT_EQ(model->CheckHasFreeLottery(8), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cards, FreeLotteryTest,
                         ::testing::Values(FreeCase{"FreeAndPlayable", true, true},
                                           FreeCase{"FreeButWaiting", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScratchLotteryCacheTest, AFailedReadKeepsTheOldRowsAndAnEmptyAnswerIsNotCached) {
  Request();
  Answer(0, 200, Cards(ServerMs() + 3'600'000));
  auto before = model->GetScratchLotteryListData(8);
  model->ClearScratchLotteryRequestCDTime(8);
  Request();
  Fail(1);
  // Compares with the list taken before the failure: the rows must not be replaced or dropped.
  EXPECT_EQ(model->GetScratchLotteryListData(8), before);
  EXPECT_EQ(HeardOf(EventType::OnReceiveScratchLotteryGames).back().arg, Arg::False);
  Request();
  EXPECT_EQ(SentCount(), 2u) << "the failed read moved the cool-down: the old rows answer";
  model->ClearScratchLotteryRequestCDTime(8);
  Request();
  // An empty list is a valid answer but holds back no later read, so the next Request goes out as
  // the fourth.
  Answer(2, 200, "[]");
  Request();
  EXPECT_EQ(SentCount(), 4u) << "no first card to wait for: read again";
}

TEST_F(ScratchLotteryCacheTest, PendingResultsAreKeptOnlyWhenPresent) {
  model->RequestScratchLotterySpinResult(8);
  Answer(0, 200, "[]");
  EXPECT_TRUE(model->GetScratchLotterySpinResult().empty());
  // Sent again at once; the cool-down of the card lists does not apply to pending results.
  model->RequestScratchLotterySpinResult(8);
  Answer(1, 200, R"([{"spinId":"s1"}])");
  ASSERT_EQ(model->GetScratchLotterySpinResult().at(8).size(), 1u);
  EXPECT_EQ(model->GetScratchLotterySpinResult().at(8).front().spinId, "s1");
}

}  // namespace
}  // namespace game::testing_gamedata
