/*
 * Feeds canned HTTP answers to the model and checks the event lists, spin counters and wheel rows
 * it builds from them. Event writes the JSON of one event, and LoadEvents sends the request and
 * answers it at once, so a test can state its events in a few lines. Answer and Fail take the
 * index of a request counted from the start of the test, so the order of the model calls decides
 * which index is right. The parameterised suites use the same helpers for the expiry boundaries
 * and the spin condition.
 */
#include "tests/network/gamedata/GameDataFixture.h"

namespace game::testing_gamedata {
namespace {

using Arg = Heard::Arg;

class ActivityDataTest : public GameDataFixture {
 protected:
  // Event times are given relative to the start of the device clock, so an event that ends at kNow
  // + 1000 is still running as long as a test does not move the clock.
  static constexpr int64_t kNow = kDeviceStartMs;

  // The claim period opens the moment the event ends, since endAt is also written as
  // rewardStartAt. The tests expect play 1 to be a wheel and 2 a scratch lottery, and 0 or 3 to be
  // left out.
  static std::string Event(int id, int play, int64_t startAt, int64_t endAt, int64_t rewardEndAt,
                           int every = 5, int spinCount = 0) {
    return R"({"id":)" + std::to_string(id) + R"(,"startAt":)" + std::to_string(startAt) +
           R"(,"endAt":)" + std::to_string(endAt) + R"(,"rewardStartAt":)" + std::to_string(endAt) +
           R"(,"rewardEndAt":)" + std::to_string(rewardEndAt) + R"(,"spinCount":)" +
           std::to_string(spinCount) + R"(,"games":[{"id":1,"play":)" + std::to_string(play) +
           R"(,"condition":{"everySpinCount":)" + std::to_string(every) + "}}]}";
  }
  void LoadEvents(const std::string& list) {
    model->RequestCurrentActivity();
    // The request has to go out first: only then is SentCount() - 1 the index of the newest one,
    // however many came before it.
    Answer(SentCount() - 1, 200, "[" + list + "]");
  }
};

TEST_F(ActivityDataTest, GroupsByKindInArrivalOrderSortedByStartAndSkipsOtherGames) {
  // Events 4 and 5 have other play values and event 6 has no game, which leaves three. The scratch
  // lottery is the first kind to arrive, so its events take indexes 0 and 1, ordered by start as 3
  // and then 1, and the wheel event 2 takes index 2.
  LoadEvents(Event(1, 2, 300, kNow + 1000, kNow + 2000) + "," +
             Event(2, 1, 200, kNow + 1000, kNow + 2000) + "," +
             Event(3, 2, 100, kNow + 1000, kNow + 2000) + "," +
             Event(4, 0, 100, kNow + 1000, kNow + 2000) + "," +
             Event(5, 3, 100, kNow + 1000, kNow + 2000) + "," + R"({"id":6,"games":[]})");
  EXPECT_EQ(model->GetAllActivityCount(), 3);
  EXPECT_EQ(model->GetCertainTypeFromIndex(0), ActivityGameType::scratchLottery);
  EXPECT_EQ(model->GetCertainActivityFromIndex(0)->id, 3) << "earliest start first";
  EXPECT_EQ(model->GetCertainActivityFromIndex(1)->id, 1);
  EXPECT_EQ(model->GetCertainTypeFromIndex(2), ActivityGameType::wheel);
  // Index 3 is one past the last event: the type falls back to none and the event to null.
  EXPECT_EQ(model->GetCertainTypeFromIndex(3), ActivityGameType::none);
  EXPECT_EQ(model->GetCertainActivityFromIndex(3), nullptr);
  EXPECT_EQ(model->GetCertainActivityFromIndexAndType(ActivityGameType::wheel, 0)->id, 2);
  EXPECT_EQ(model->GetCertainActivityFromIndexAndType(ActivityGameType::wheel, 1), nullptr);
  EXPECT_EQ(model->GetCertainActivityFromIndexAndType(ActivityGameType::wheel, -1), nullptr);
}

// Phases of one event against the device clock: it stays current through its claim period.
struct PhaseCase {
  const char* name;
  int64_t deviceOffsetMs;  // from the event's reward end
  bool current;
};

class ActivityPhaseTest : public ActivityDataTest,
                          public ::testing::WithParamInterface<PhaseCase> {};

TEST_P(ActivityPhaseTest, ExpiresWhenTheClaimPeriodEndsOnTheDeviceClock) {
  const int64_t startAt = kNow, endAt = kNow + 10'000, rewardEndAt = kNow + 20'000;
  LoadEvents(Event(1, 1, startAt, endAt, rewardEndAt));
  ShiftServerClock(-100'000);  // the server's clock plays no part
  // The clock moves after the list has arrived, so the getters must judge expiry when they are
  // called. An offset of -20'000 lands on the start, -10'000 on the end, and 0 is the first
  // millisecond at which the event is gone.
  runtime.GetClock().SetUtcNowMs(rewardEndAt + GetParam().deviceOffsetMs);
  EXPECT_EQ(model->GetCertainActivityCount(ActivityGameType::wheel), GetParam().current ? 1 : 0);
  EXPECT_EQ(model->GetCertainActivityFromId(ActivityGameType::wheel, 1) != nullptr,
            GetParam().current);
}

INSTANTIATE_TEST_SUITE_P(Boundaries, ActivityPhaseTest,
                         ::testing::Values(PhaseCase{"AtStart", -20'000, true},
                                           PhaseCase{"AtEnd", -10'000, true},
                                           PhaseCase{"AfterEndInClaim", -5'000, true},
                                           PhaseCase{"LastMillisecond", -1, true},
                                           PhaseCase{"AtRewardEnd", 0, false},
                                           PhaseCase{"AfterRewardEnd", 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActivityDataTest, AFailedReadLeavesNoEvents) {
  LoadEvents(Event(1, 1, kNow, kNow + 1000, kNow + 2000));
  // This is request 1. Its failure must drop the event that request 0 delivered.
  model->RequestCurrentActivity();
  Fail(1);
  EXPECT_EQ(model->GetAllActivityCount(), 0);
  EXPECT_EQ(HeardOf(EventType::OnReceivedActivities).back().arg, Arg::False);
}

// The spins left run to the next multiple of every: for 5 and 12 that is 5 - 12 % 5 = 3, and on a
// multiple such as 10 it is a full 5 again. No spins at all do not count as reached, although 0 is
// a multiple too.
struct SpinCase {
  int every;
  int spinCount;
  bool reached;
  int left;
};

class SpinConditionTest : public ActivityDataTest,
                          public ::testing::WithParamInterface<SpinCase> {};

TEST_P(SpinConditionTest, ConditionAndSpinsLeft) {
  const SpinCase c = GetParam();
  LoadEvents(Event(9, 1, kNow, kNow + 1000, kNow + 2000, c.every, c.spinCount));
  EXPECT_EQ(model->CheckRouletteActivitiesReachedRequestCondition(),
            c.reached ? std::vector<int32_t>{9} : std::vector<int32_t>{});
  EXPECT_EQ(model->GetSpinCountLeftForNextFreeDraw(9), c.left);
  EXPECT_EQ(model->GetSpinCountLeftForNextFreeDraw(10), 0) << "not a current event";
}

// A condition of 0 means "never" and leaves no spins to count.
INSTANTIATE_TEST_SUITE_P(EveryFive, SpinConditionTest,
                         ::testing::Values(SpinCase{5, 10, true, 5}, SpinCase{5, 12, false, 3},
                                           SpinCase{5, 0, false, 5}, SpinCase{5, 5, true, 5},
                                           SpinCase{0, 10, false, 0}, SpinCase{0, 0, false, 0}));

TEST_F(ActivityDataTest, SpinsCountOnEveryWheelEventAndTheResultListIsReused) {
  model->IncreaseSpinCountForRoulette();  // no wheel list: nothing
  // One more spin takes event 1 from 1 to 2 and event 2 from 2 to 3, so both meet their conditions
  // together. Event 3 is a scratch lottery with a condition of 1 and shows that its count does not
  // move.
  LoadEvents(Event(1, 1, kNow, kNow + 1000, kNow + 2000, 2, 1) + "," +
             Event(2, 1, kNow, kNow + 1000, kNow + 2000, 3, 2) + "," +
             Event(3, 2, kNow, kNow + 1000, kNow + 2000, 1, 0));
  // The address is kept because the method refills and returns the same vector. A caller that
  // needs the ids after a later call has to copy them.
  const std::vector<int32_t>* first = &model->CheckRouletteActivitiesReachedRequestCondition();
  EXPECT_TRUE(first->empty());
  model->IncreaseSpinCountForRoulette();
  const std::vector<int32_t>& second = model->CheckRouletteActivitiesReachedRequestCondition();
  EXPECT_EQ(&second, first);
  EXPECT_EQ(second, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(model->GetCertainActivityFromId(ActivityGameType::scratchLottery, 3)->spinCount, 0);
}

TEST_F(ActivityDataTest, WheelRowsPerEventWithTheEventsEndInSeconds) {
  LoadEvents(Event(7, 1, kNow, kNow + 123'456, kNow + 200'000));
  model->RequestRouletteGames(7);
  // The event list was request 0, so the wheels of event 7 are request 1 and those of event 8
  // request 2.
  Answer(1, 200,
         R"([{"id":11,"iapProduct":"paid","wheel":{"id":21,"style":"gold","items":[)"
         R"({"id":1,"icon":"coin","amount":5000000000},{"id":2,"icon":"spin","amount":3}]}},)"
         R"({"id":12,"wheel":{"id":22,"items":[]}}])");
  model->RequestRouletteGames(8);  // an event that is not current
  Answer(2, 200, R"([{"id":13,"iapProduct":"paid"}])");
  const auto& rows = *model->RouletteDatas()->at(7);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->ActivityID, 7);
  EXPECT_EQ(rows[0]->GameID, 11);
  EXPECT_EQ(rows[0]->RouletteID, 21);
  EXPECT_EQ(rows[0]->Style, "gold");
  EXPECT_EQ(rows[0]->RouletteItemSum, 2);
  // The first amount is larger than a 32-bit integer can hold, so the amounts have to stay 64-bit
  // all the way from the JSON.
  EXPECT_EQ(rows[0]->RouletteItemAmount, (std::vector<int64_t>{5'000'000'000, 3}));
  EXPECT_EQ(rows[0]->RouletteItemIcon, (std::vector<std::string>{"coin", "spin"}));
  // The event ends in milliseconds and the row in seconds; the integer division drops the
  // remainder.
  EXPECT_EQ(rows[0]->RouletteEndTime, (kNow + 123'456) / 1000);
  EXPECT_FALSE(rows[0]->CanPlay);
  // The free spin comes from game 12, which names no iapProduct. The only game of event 8 has one,
  // so that event offers none.
  EXPECT_TRUE(model->CheckHasFreeSpin(7));
  EXPECT_EQ(model->RouletteDatas()->at(8)->front()->RouletteEndTime, 0);
  EXPECT_FALSE(model->CheckHasFreeSpin(8));
  EXPECT_EQ(model->RouletteDatas()->at(7)->size(), 2u) << "asking for event 8 keeps event 7's";
}

TEST_F(ActivityDataTest, AFailedWheelReadLeavesTheEventsListEmpty) {
  model->RequestRouletteGames(7);
  Answer(0, 200, R"([{"id":12}])");
  // This holds on to the same list object, so the check after the second request shows that the
  // list is emptied in place and not swapped for another.
  auto held = model->RouletteDatas()->at(7);
  EXPECT_TRUE(model->CheckHasFreeSpin(7));
  model->RequestRouletteGames(7);
  EXPECT_TRUE(held->empty()) << "the request empties the list";
  Fail(1);
  EXPECT_TRUE(model->RouletteDatas()->at(7)->empty());
  EXPECT_FALSE(model->CheckHasFreeSpin(7));
  model->ClearRouletteData(99);  // no entry: nothing
}

}  // namespace
}  // namespace game::testing_gamedata
