/*
 * Checks the five friend lists that the model reads in one batch: the requests and their order,
 * the rows made from each answer, and what stays after an empty or failed one. Player, Ranking and
 * Recommended build the answers, while both invitation lists are plain arrays of players. Batch
 * entries belong to the reads by position, so they are always given as friend ranking,
 * invitations, own invitations, recommendations and overall ranking. The model sets the count of
 * open reads, but its listeners have to lower it.
 */
#include "src/framework/GameUtility.h"
#include "tests/network/gamedata/GameDataFixture.h"

namespace game::testing_gamedata {
namespace {

using Arg = Heard::Arg;

// An icon name of "fb" stands for the social picture built from facebookId. An empty icon name
// also leads to that picture in the pending list, but stays empty in a ranking.
std::string Player(const std::string& id, const std::string& icon, int64_t fb = 77) {
  return R"({"_id":")" + id + R"(","name":"N)" + id + R"(","iconName":")" + icon +
         R"(","facebookId":)" + std::to_string(fb) + R"(,"starCount":3,"coinCount":9})";
}

// The rank follows the position and starts at 1, so the second player passed in is ranked 2.
std::string Ranking(const std::vector<std::string>& players) {
  std::string list;
  for (size_t i = 0; i < players.size(); ++i)
    list += std::string(i ? "," : "") + R"({"ranking":)" + std::to_string(i + 1) + R"(,"player":)" +
            players[i] + "}";
  return R"({"leaderboards":[)" + list + "]}";
}

std::string Recommended(const std::vector<std::string>& players) {
  std::string list;
  for (size_t i = 0; i < players.size(); ++i)
    list += (i ? "," : "") + std::string(R"({"player":)") + players[i] + "}";
  return R"({"friends":[)" + list + "]}";
}

class FriendListsTest : public GameDataFixture {
 protected:
  // Puts the id where the address has its {0} mark. The mark has to be there, since replace throws
  // when find returns npos.
  static std::string Picture(int64_t fb) {
    std::string url = GameUtility::FB_PORTRAIT_URL();
    return url.replace(url.find("{0}"), 3, std::to_string(fb));
  }
  void Batch(const std::vector<std::pair<int, std::string>>& entries) {
    model->RequestFriendInfos();
    AnswerBatch(SentCount() - 1, entries);
  }
  // These follow the order of the batch entries, so the list can be compared directly with the
  // order in which events were heard.
  static constexpr EventType kFive[] = {
      EventType::OnReceiveFriendRanking, EventType::OnReceivedInvitation,
      EventType::OnReceivedMyInvitation, EventType::OnReceiveRecommend,
      EventType::OnReceiveAllRanking};
};

TEST_F(FriendListsTest, FiveReadsGoAsOneBatchInOrder) {
  model->RequestFriendInfos();
  // Nothing is subscribed in this test that would lower the count, so it shows what the model sets
  // when the batch goes out.
  EXPECT_EQ(model->RequestingCount(), 5);
  ASSERT_EQ(SentCount(), 1u);
  EXPECT_EQ(Route(0), "/batch");
  EXPECT_EQ(Sent(0).body, R"({"batch":[{"url":"/api/v1/friends/leaderboards","method":"GET"},)"
                          R"({"url":"/api/v1/invite/friends","method":"GET"},)"
                          R"({"url":"/api/v1/my_invite/friends","method":"GET"},)"
                          R"({"url":"/api/v1/friends/recommand","method":"GET"},)"
                          R"({"url":"/api/v1/player/leaderboards","method":"GET"}]})");
  AnswerBatch(0, {{200, Ranking({Player("me", "pop1"), Player("f1", "fb", 5)})},
                  {200, "[" + Player("i1", "pop2") + "]"},
                  {200, "[" + Player("p1", "", 6) + "]"},
                  {200, Recommended({Player("r1", "fb", 8)})},
                  {200, Ranking({Player("a1", "")})}});
  std::vector<Heard> expected;
  for (EventType type : kFive)
    expected.push_back({type, Arg::Empty});
  EXPECT_EQ(heard, expected);
  EXPECT_TRUE(model->CheckFriendListHasExist("f1"));
  EXPECT_TRUE(model->CheckInvitationListHasExist("i1"));
  EXPECT_TRUE(model->CheckPendingListHasExist("p1"));
  EXPECT_FALSE(model->CheckPendingListHasExist("i1"));
  const LeadboardData& friendRow = *model->FriendRankingDatas()[1];
  EXPECT_EQ(friendRow.IconeString, Picture(5));
  EXPECT_EQ(friendRow.Ranking, 2);
  EXPECT_FALSE(friendRow.isAllRanking);
  EXPECT_EQ(model->FriendRankingDatas()[0]->IconeString, "pop1");
  EXPECT_EQ(model->AllRankingDatas()[0]->IconeString, "") << "an empty name stays empty";
  EXPECT_TRUE(model->AllRankingDatas()[0]->isAllRanking);
  EXPECT_EQ(model->InvitationDatas()[0]->ImageURI, "pop2");
  EXPECT_EQ(model->InvitationDatas()[0]->Status, Enums::InvitationStatus::Waiting);
  EXPECT_EQ(model->PendingDatas()[0]->ImageURI, Picture(6)) << "empty name: the social picture";
  EXPECT_EQ(model->PendingDatas()[0]->Status, Enums::InvitationStatus::Pending);
  EXPECT_EQ(model->RecommendFriendDatas()[0]->ImageURI, Picture(8));
  EXPECT_EQ(model->RecommendFriendDatas()[0]->CoinCount, 9);
}

TEST_F(FriendListsTest, InvitationRowsAreReusedAndCutToTheAnswer) {
  Batch(
      {{200, Ranking({})},
       {200, "[" + Player("a", "pop") + "," + Player("b", "pop") + "," + Player("c", "pop") + "]"},
       {200, "[" + Player("x", "pop") + "," + Player("y", "pop") + "," + Player("z", "pop") + "]"},
       {200, Recommended({Player("r", "pop")})},
       {200, Ranking({})}});
  auto firstRow = model->InvitationDatas()[0];
  // The value serves as a marker. The next answer carries a coinCount of 9 for its player, so
  // finding 123 afterwards shows that refilling a row leaves this field alone.
  firstRow->CoinCount = 123;
  model->RequestInvitationList(false);
  EXPECT_EQ(model->RequestingCount(), 5) << "the lone read does not count";
  Answer(1, 200, "[" + Player("d", "pop") + "]");
  ASSERT_EQ(model->InvitationDatas().size(), 1u);
  EXPECT_EQ(model->InvitationDatas()[0], firstRow);
  EXPECT_EQ(firstRow->Uid, "d");
  EXPECT_EQ(firstRow->CoinCount, 123) << "a reused row keeps its other fields";
  Batch({{200, Ranking({Player("k", "pop")})},
         {200, "[]"},
         {200, "[" + Player("x", "pop") + "]"},
         {200, Recommended({})},
         {200, Ranking({})}});
  EXPECT_EQ(model->PendingDatas().size(), 1u);
  EXPECT_TRUE(model->InvitationDatas().empty());
  EXPECT_TRUE(model->RecommendFriendDatas().empty()) << "an empty recommendation empties";
  EXPECT_EQ(model->FriendRankingDatas().size(), 1u);
  // All five answers are empty here, yet the rankings are treated differently: the invitation and
  // recommendation lists are cleared by an empty answer, while the friend ranking keeps its row.
  Batch({{200, Ranking({})}, {200, "[]"}, {200, "[]"}, {200, Recommended({})}, {200, Ranking({})}});
  EXPECT_EQ(model->FriendRankingDatas().size(), 1u) << "an empty ranking keeps the old rows";
}

TEST_F(FriendListsTest, EveryReadAnnouncesAfterFailuresAndTheCountReachesZero) {
  // Fills two lists first, so that the failures below have rows they could wrongly clear. Nothing
  // lowers the count yet, so this batch leaves it at 5.
  Batch({{200, Ranking({Player("k", "pop")})},
         {200, "[]"},
         {200, "[]"},
         {200, Recommended({Player("r", "pop")})},
         {200, Ranking({})}});
  // The friends page's rule: one off per event.
  for (EventType type : kFive) {
    // The count gets back to 0 only if every read raises its event exactly once, whether it failed
    // or not. As it still stood at 5, reaching 0 after five events also shows that a new batch
    // sets the count to 5 and does not add to it.
    events.Subscribe(type, EventModule::EventHandle::FromFunction([this](const EventArgs&) {
                       --model->RequestingCount();
                     }),
                     false);
  }
  ClearHeard();
  model->RequestFriendInfos();
  Fail(1);  // the whole batch
  EXPECT_EQ(heard.size(), 5u);
  EXPECT_EQ(model->RequestingCount(), 0);
  model->RequestFriendInfos();
  // A missing route, a null body, a good but empty list, a server error and broken JSON still give
  // one event each, which takes the total from 5 to 10.
  AnswerBatch(2, {{404, "{}"}, {200, "null"}, {200, "[]"}, {500, ""}, {200, "{"}});
  EXPECT_EQ(heard.size(), 10u);
  EXPECT_EQ(model->RequestingCount(), 0);
  EXPECT_EQ(model->FriendRankingDatas().size(), 1u) << "failed reads leave their lists";
  EXPECT_EQ(model->RecommendFriendDatas().size(), 1u);
}

}  // namespace
}  // namespace game::testing_gamedata
