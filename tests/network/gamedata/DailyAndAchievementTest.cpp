/*
 * Follows the daily sign-in, the milestone claims and the achievement list from the request to the
 * announced result. A daily answer updates the record and opens a message, but balances change
 * only when the message button raises the reward event, whose subscriber applies the change items.
 * The achievement tests check how a nested answer becomes flat columns and when a list is served
 * again without a request. The daily fixture has already sent request 0 for the items, so the
 * requests of its tests start at index 1.
 */
#include "src/framework/DailyLoginRewardArgs.h"
#include "tests/network/gamedata/GameDataFixture.h"

namespace game::testing_gamedata {
namespace {

using Arg = Heard::Arg;

class DailyLoginTest : public GameDataFixture {
 protected:
  void SetUp() override {
    // The balances have to exist before any reward arrives. Item 1 starts at 10 and item 2 at 4,
    // so a test can tell an applied change from one that is still waiting.
    model->RequestItems(false);
    Answer(0, 200, R"([{"id":1,"amount":10},{"id":2,"amount":4}])");
    // The daily page: applies the change items when its reward animation ends.
    events.Subscribe(EventType::OnTakeDailyRewards,
                     EventModule::EventHandle::FromFunction([this](const EventArgs& args) {
                       // The event hands over its base type, so the cast proves that the argument
                       // really carries the rewards before they are used.
                       const auto* rewards = dynamic_cast<const DailyLoginRewardArgs*>(&args);
                       ASSERT_NE(rewards, nullptr);
                       taken.push_back({rewards->IsDaily(), rewards->LastTookBonusIndex()});
                       model->UpdateItemAmount(rewards->ChangeItems().get());
                     }),
                     false);
  }
  // The milestones come as 3, 14, 7, so the largest is not the last and a clamp that simply took
  // the last entry would be noticed. Milestone 0 is already claimed.
  void ReadDaily(int targetCount) {
    model->SendDailyLogin(false);
    Answer(SentCount() - 1, 200,
           R"({"canSign":true,"lifeCycleSignCount":3,"takeTargetIndexs":[0],"targetCount":)" +
               std::to_string(targetCount) +
               R"(,"targetBonus":[{"targetCount":3},{"targetCount":14},{"targetCount":7}]})");
  }
  std::vector<std::pair<bool, int32_t>> taken;
};

TEST_F(DailyLoginTest, MilestoneCountIsClampedToTheLargestMilestone) {
  ReadDaily(20);
  // The upper bound comes from the milestone list, so 20 becomes 14; the lower bound is 0, so -3
  // becomes 0.
  EXPECT_EQ(model->DailyInfo()->targetCount, 14);
  ReadDaily(-3);
  EXPECT_EQ(model->DailyInfo()->targetCount, 0);
  DailyLoginSchema none;
  EXPECT_EQ(DailyLoginData::ClampTargetCount(none, 0), -1) << "no milestone at all";
  model->SendDailyLogin(false);
  Fail(SentCount() - 1);
  EXPECT_EQ(model->DailyInfo()->targetCount, 0) << "a failed read keeps the record";
  EXPECT_TRUE(heard.size() == 1u) << "no event for the daily read (only the items one)";
}

TEST_F(DailyLoginTest, SignUpdatesTheRecordAndTheBalancesOnlyWhenTheMessageIsConfirmed) {
  ReadDaily(14);
  model->SignTodayLogin();
  model->SignTodayLogin();  // refused while the first is in flight
  // The items read, the daily read and a single sign request make three.
  ASSERT_EQ(SentCount(), 3u);
  EXPECT_EQ(Route(2), "/daily/sign");
  // exchangedItems holds what was gained and changeItems the new balance: item 1 goes from 10 by
  // 50 to 60. The balance is set to the new value and not added up, so applying it twice would do
  // no harm.
  Answer(2, 200,
         R"({"lifeCycleSignCount":4,"exchangedItems":[{"id":1,"amount":50}],)"
         R"("changeItems":[{"id":1,"amount":60},{"id":2,"amount":9}]})");
  const DailyLoginSchema& info = *model->DailyInfo();
  // The answer does not mention canSign; the model clears it by itself.
  EXPECT_FALSE(info.canSign);
  EXPECT_EQ(info.lifeCycleSignCount, 4);
  EXPECT_EQ(info.targetCount, 14) << "14 + 1 stays 14";
  ASSERT_EQ(host->messages.size(), 1u);
  EXPECT_EQ(host->messages[0].title, "^text_reward");
  EXPECT_TRUE(taken.empty()) << "announced on the button, not on the answer";
  EXPECT_EQ(model->GetItem(1)->amount, 10);
  host->messages[0].onButton();
  // Signing in has no milestone, so its index is -1.
  EXPECT_EQ(taken, (std::vector<std::pair<bool, int32_t>>{{true, -1}}));
  EXPECT_EQ(model->GetItem(1)->amount, 60);
  EXPECT_EQ(model->GetItem(2)->amount, 9);
  // The order matters: the loading screen closes before the message opens, and coins and energy
  // are set only after the button.
  EXPECT_EQ(host->calls,
            (std::vector<std::string>{"ShowLoading", "CloseLoadingNow", "Message ^text_reward",
                                      "SetCoins 60", "SetEnergy 9"}));
}

TEST_F(DailyLoginTest, MilestoneClaimMarksTheIndexAtOnceAndAnnouncesItsIndex) {
  ReadDaily(7);
  model->TakeDailyTargetReward(2);
  // No answer has come yet. The claim adds index 2 next to the 0 from the record as soon as it is
  // sent.
  EXPECT_EQ(model->DailyInfo()->takeTargetIndexs, (std::vector<int32_t>{0, 2}));
  model->TakeDailyTargetReward(1);  // ignored while the first is in flight
  EXPECT_EQ(SentCount(), 3u);
  EXPECT_EQ(Sent(2).body, R"({"takeTargetIndex":2})");
  Answer(2, 200, R"({"exchangedItems":[{"id":2,"amount":5}],"changeItems":[{"id":2,"amount":9}]})");
  host->messages.at(0).onButton();
  EXPECT_EQ(taken, (std::vector<std::pair<bool, int32_t>>{{false, 2}}));
  EXPECT_EQ(model->GetItem(2)->amount, 9);
}

TEST_F(DailyLoginTest, AFailedClaimLeavesTheMilestoneClaimable) {
  ReadDaily(7);
  model->TakeDailyTargetReward(1);
  Fail(2);
  // The index that was added on sending is taken out again, and the 0 claimed earlier stays.
  EXPECT_EQ(model->DailyInfo()->takeTargetIndexs, (std::vector<int32_t>{0}));
  EXPECT_TRUE(host->messages.empty());
  model->TakeDailyTargetReward(1);
  EXPECT_EQ(SentCount(), 4u) << "the busy flag was freed";
}

TEST_F(DailyLoginTest, NothingIsSentWithoutARecordAndNoItemsOpenNoMessage) {
  // No daily record has been read, so both calls return without sending; the one request counted
  // is the items read from SetUp.
  model->SignTodayLogin();
  model->TakeDailyTargetReward(0);
  EXPECT_EQ(SentCount(), 1u);
  ReadDaily(3);
  model->SignTodayLogin();
  Answer(2, 200, R"({"lifeCycleSignCount":4})");
  ASSERT_EQ(host->messages.size(), 1u);
  EXPECT_TRUE(host->messages[0].items.empty()) << "the message box opens nothing for none";
}

class AchievementTest : public GameDataFixture {
 protected:
  // Ids start at 0 and each achievement has two rewards, so 6 achievements give 12 entries in the
  // flat reward list. All of them count item 1, which ties the list to that balance.
  static std::string Achievements(int count, int64_t currentAmount) {
    std::string list = "[";
    for (int i = 0; i < count; ++i) {
      list += std::string(i ? "," : "") + R"({"id":)" + std::to_string(i) +
              R"(,"name":"a","needItem":{"id":1,"amount":100,"currentAmount":)" +
              std::to_string(currentAmount) + R"(},"exchangedItems":[{"id":1},{"id":2}]})";
    }
    return list + "]";
  }
};

TEST_F(AchievementTest, ColumnsAndCountsOfTheList) {
  model->RequestAchievement(false);
  Answer(0, 200, Achievements(6, 0));
  const auto& data = *model->AchievementUIData();
  EXPECT_EQ(data.Sum, 16);
  EXPECT_EQ(data.Amount, 6);
  EXPECT_EQ(data.ID, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(data.NeedItems.size(), 6u);
  EXPECT_EQ(data.ExchangedItems.size(), 12u) << "one flat list for all";
}

// Rewards of zero, one and several items per achievement: each achievement still finds its
// own first reward, where the flat list's entry i belongs to another achievement.
TEST_F(AchievementTest, EachAchievementKeepsTheIndexOfItsOwnFirstReward) {
  model->RequestAchievement(false);
  Answer(0, 200,
         R"([{"id":1,"exchangedItems":[{"id":1,"amount":10},{"id":3,"amount":1}]},)"
         R"({"id":2,"exchangedItems":[]},)"
         R"({"id":3,"exchangedItems":[{"id":2,"amount":30}]}])");
  const auto& data = *model->AchievementUIData();
  // The flat list holds the two rewards of the first achievement at 0 and 1 and the one of the
  // third at 2. The second has none and gets -1, which keeps the index column as long as the list
  // of achievements.
  EXPECT_EQ(data.RewardIndex, (std::vector<int32_t>{0, -1, 2}));
  ASSERT_NE(data.RewardOf(0), nullptr);
  EXPECT_EQ(data.RewardOf(0)->amount, 10);
  EXPECT_EQ(data.RewardOf(1), nullptr) << "no reward item";
  ASSERT_NE(data.RewardOf(2), nullptr);
  EXPECT_EQ(data.RewardOf(2)->id, 2) << "not entry 2 of the flat list (achievement 1's shield)";
  EXPECT_EQ(data.RewardOf(3), nullptr) << "past the list";
}

TEST_F(AchievementTest, CachedUntilACountedItemChanges) {
  model->RequestItems(false);
  Answer(0, 200, R"([{"id":1,"amount":40}])");
  model->RequestAchievement(false);
  Answer(1, 200, Achievements(2, 40));
  auto first = model->AchievementUIData();
  // Forgetting the events so far leaves only the announcement made for the cached list.
  ClearHeard();
  model->RequestAchievement(false);
  EXPECT_EQ(SentCount(), 2u);
  EXPECT_EQ(HeardOf(EventType::OnReceiveAchievements),
            (std::vector<Heard>{{EventType::OnReceiveAchievements, Arg::True}}))
      << "answered inside the call";
  // Item 1 is the item these achievements count, so moving it from 40 to 41 makes the cached
  // progress stale and the next call asks the server again.
  model->UpdateItemAmount(1, 41);
  model->RequestAchievement(false);
  EXPECT_EQ(SentCount(), 3u);
  EXPECT_NE(model->AchievementUIData(), first) << "a new list object";
  EXPECT_EQ(first->Amount, 2) << "a page's old list stays whole";
}

TEST_F(AchievementTest, AFailedReadLeavesAnEmptyListThatIsNotServedAsCached) {
  model->RequestAchievement(false);
  Fail(0);
  EXPECT_EQ(model->AchievementUIData()->Sum, 0);
  model->RequestAchievement(false);
  EXPECT_EQ(SentCount(), 2u);
}

}  // namespace
}  // namespace game::testing_gamedata
