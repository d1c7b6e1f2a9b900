/*
 * Drives the mail side of the game-data model against replies the test supplies. SetUp uses up
 * requests 0 and 1, so the first request a test causes has index 2, and an extra request anywhere
 * shifts the later indexes. A typical test calls the model, checks what was sent, answers or fails
 * that request by index, then reads the mail lists, the recorded host calls and the events heard.
 * Until a request is answered its claim or delete stays outstanding, and several tests depend on
 * that state.
 */
#include "tests/network/gamedata/GameDataFixture.h"

namespace game::testing_gamedata {
namespace {

class MailCacheTest : public GameDataFixture {
 protected:
  // Items 1 and 7 start at amounts 10 and 0. The five mails cover the states the tests need: n1
  // unread, n2 read, r1 and r3 with an untaken reward, r2 already taken. r3 gives its type as text
  // while the others use numbers, and both forms must land in the same list.
  void SetUp() override {
    model->RequestItems(false);
    Answer(0, 200, R"([{"id":1,"amount":10},{"id":7,"amount":0}])");
    model->RequestMails(false);
    Answer(1, 200,
           R"({"mails":[{"_id":"n1","type":0},{"_id":"r1","type":1,"exchangedItems":[{"id":1}]},)"
           R"({"_id":"n2","type":0,"isRead":true},{"_id":"r2","type":1,"isTakeOut":true},)"
           R"({"_id":"r3","type":"reward"}]})");
    // Drops the events raised by the seeding, so that a test counts the ones it causes itself.
    ClearHeard();
  }
  // Returns ids in list order, so the comparisons check the order of the mails as well as their
  // presence.
  std::vector<std::string> Ids(MailType type, bool unreadOnly = false) const {
    std::vector<std::string> ids;
    for (const auto& mail : unreadOnly ? model->GetUnreadMails(type) : model->GetAllMails(type))
      ids.push_back(mail->_id);
    return ids;
  }
};

TEST_F(MailCacheTest, ListsByKindAfterReadClaimAndDelete) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Ids(MailType::notification), (V{"n1", "n2"}));
  EXPECT_EQ(Ids(MailType::reward), (V{"r1", "r2", "r3"}));

  // Of the four ids two are sent: r1 is held back, and zz is not a mail in the cache.
  model->ReadMails({"n1", "r1", "r2", "zz"});  // r1 still holds its reward
  ASSERT_EQ(SentCount(), 3u);
  EXPECT_EQ(Sent(2).body, R"({"ids":["n1","r2"]})");
  // The reply names zz too, and an id without a mail must be passed over without harm.
  Answer(2, 200, R"({"ids":["n1","r2","zz"]})");
  EXPECT_EQ(Ids(MailType::notification, true), V{});
  EXPECT_EQ(Ids(MailType::reward, true), (V{"r1", "r3"}));

  // No read request is sent for r1. The claim's reply takes it off the unread list, which is also
  // what lets the delete below remove it.
  model->TakeMailReward("r1", true);
  Answer(
      3, 200,
      R"({"takeoutIds":["r1"],"exchangedItems":[{"id":7}],"changeItems":[{"id":7,"amount":3}]})");
  EXPECT_EQ(Ids(MailType::reward, true), V{"r3"}) << "a taken mail is read";

  model->DeleteMails(MailType::reward);
  EXPECT_EQ(Route(4), "/mails");
  EXPECT_EQ(Sent(4).body, R"({"type":"reward"})");
  // The reply has no body, so the cache works out by itself which mails go: r1 and r2 are read and
  // leave, r3 is unread and stays.
  Answer(4, 200, "");
  EXPECT_EQ(Ids(MailType::reward), V{"r3"}) << "only read mails go";
  EXPECT_EQ(Ids(MailType::notification), (V{"n1", "n2"}));
  // One event for each of the three answered requests: read, claim and delete.
  EXPECT_EQ(HeardOf(EventType::OnReceivedMails),
            (std::vector<Heard>(3, {EventType::OnReceivedMails, Heard::Arg::Empty})));
}

TEST_F(MailCacheTest, AnUntakenRewardMailIsNeverSentAsRead) {
  model->ReadMail("r1");
  model->ReadMail("r3");
  model->ReadMail("n2");  // already read
  // The count is still the two requests of SetUp, so none of the three calls sent anything.
  EXPECT_EQ(SentCount(), 2u);
}

TEST_F(MailCacheTest, ChangeItemsApplyOnceWhenTheLastIconLands) {
  model->TakeAllMailRewards();
  // A take-all names no mails; the flag stands for them and the reply tells which were taken.
  EXPECT_EQ(Sent(2).body, R"({"isTakeAll":true,"ids":[]})");
  // The amounts in changeItems are new totals, not increments: item 1 goes from 10 to 60, not to
  // 70.
  Answer(2, 200,
         R"({"takeoutIds":["r1","r3"],"exchangedItems":[{"id":1},{"id":7}],)"
         R"("changeItems":[{"id":1,"amount":60},{"id":7,"amount":2}]})");
  EXPECT_EQ(host->calls,
            (std::vector<std::string>{"ShowLoading", "Flight 1", "Flight 7", "CloseLoadingNow"}));
  ASSERT_EQ(host->flights.size(), 2u);
  EXPECT_FALSE(host->flights[0].onReached) << "only the last flight carries the change";
  EXPECT_EQ(model->GetItem(1)->amount, 10);
  // Landing the last flight by hand applies the whole change, item 1 as well as item 7.
  host->flights[1].onReached();
  EXPECT_EQ(model->GetItem(1)->amount, 60);
  EXPECT_EQ(model->GetItem(7)->amount, 2);
  EXPECT_EQ(host->calls.back(), "SetCoins 60");
}

// The change travels with the last flight. A reply without exchangedItems starts no flight, so
// item 1 stays at 10 although changeItems says 60.
TEST_F(MailCacheTest, NoExchangedItemsMeansNoFlightAndNoChange) {
  model->TakeMailReward("r1", false);
  Answer(2, 200, R"({"takeoutIds":["r1"],"changeItems":[{"id":1,"amount":60}]})");
  EXPECT_TRUE(host->flights.empty());
  EXPECT_EQ(model->GetItem(1)->amount, 10);
  // With false as second argument no overlay is shown, yet the close call still comes.
  EXPECT_EQ(host->calls, (std::vector<std::string>{"CloseLoadingNow"}));
}

TEST_F(MailCacheTest, TheBusyFlagRefusesTakeAllAndDeleteUntilTheAnswer) {
  model->TakeMailReward("r1", true);
  model->TakeAllMailRewards();
  model->DeleteMails(MailType::notification);
  // Two requests from SetUp plus the claim of r1; the take-all and the delete added none.
  EXPECT_EQ(SentCount(), 3u);
  Fail(2);
  EXPECT_EQ(host->calls, (std::vector<std::string>{"ShowLoading", "CloseLoadingNow"}))
      << "a failed take-out still closes the overlay";
  EXPECT_TRUE(HeardOf(EventType::OnReceivedMails).empty());
  model->DeleteMails(MailType::notification);
  EXPECT_EQ(SentCount(), 4u);
  Fail(3);
  // A failed delete removes nothing, not even n2, which is read.
  EXPECT_EQ(Ids(MailType::notification).size(), 2u);
  model->TakeAllMailRewards();
  EXPECT_EQ(SentCount(), 5u) << "a failed delete clears the flag too";
}

// The row's get button and the mail's page can both claim one mail before the answer.
TEST_F(MailCacheTest, AMailWhoseClaimIsOutstandingIsNotClaimedAgain) {
  // Claims are tracked per mail: the repeated claim of r1 is dropped while r3 may go out beside
  // it. The delete is refused as long as either is outstanding.
  model->TakeMailReward("r1", false);
  model->TakeMailReward("r1", true);
  EXPECT_EQ(SentCount(), 3u) << "the second claim of r1 went out";
  EXPECT_TRUE(host->calls.empty()) << "no overlay for a claim that is not sent";
  EXPECT_TRUE(model->IsClaimingMail("r1"));
  model->TakeMailReward("r3", false);
  EXPECT_EQ(SentCount(), 4u) << "another mail's claim is sent";
  // The first answer must not clear the mark of the claim still outstanding.
  Fail(2);
  EXPECT_FALSE(model->IsClaimingMail("r1"));
  EXPECT_TRUE(model->IsRequestingMail());
  model->DeleteMails(MailType::reward);
  EXPECT_EQ(SentCount(), 4u) << "a delete while r3's claim runs";
  // r3 is taken now, so r1 is the one reward left for the take-all below.
  Answer(3, 200, R"({"takeoutIds":["r3"]})");
  EXPECT_FALSE(model->IsRequestingMail());
  // After a failed claim the mail can be claimed again; a take-all covers every mail still
  // holding its reward, so a single claim meanwhile is not sent.
  model->TakeAllMailRewards();
  EXPECT_EQ(SentCount(), 5u);
  EXPECT_TRUE(model->IsClaimingMail("r1"));
  EXPECT_FALSE(model->IsClaimingMail("r2")) << "already taken";
  model->TakeMailReward("r1", false);
  EXPECT_EQ(SentCount(), 5u);
  Answer(4, 200, R"({"takeoutIds":["r1"]})");
  EXPECT_FALSE(model->IsClaimingMail("r1"));
  EXPECT_TRUE(model->GetAllMails(MailType::reward)[0]->isTakeOut);
}

TEST_F(MailCacheTest, AKindWithoutMailsGivesAnEmptyArray) {
  model->RequestMails(false);
  // The old list goes when the request is made, before its answer, so a reader in between sees no
  // mails.
  EXPECT_TRUE(model->GetAllMails(MailType::reward).empty()) << "emptied on request";
  Answer(2, 200, R"({"mails":[{"_id":"n9","type":0}]})");
  EXPECT_EQ(model->GetAllMails(MailType::reward), model->ZeroMail());
}

TEST_F(MailCacheTest, AHandedOutArrayOutlivesTheReplyThatReplacesTheList) {
  // Held by value across the refresh: the three mails must stay readable after the cache has moved
  // on to r9.
  const MailCache::MailArray kept = model->GetAllMails(MailType::reward);
  model->RequestMails(false);
  Answer(2, 200, R"({"mails":[{"_id":"r9","type":1}]})");
  std::vector<std::string> ids;
  for (const auto& mail : kept)
    ids.push_back(mail->_id);
  EXPECT_EQ(ids, (std::vector<std::string>{"r1", "r2", "r3"}));
  for (const auto& mail : model->GetAllMails(MailType::reward))
    EXPECT_EQ(mail->_id, "r9");
}

}  // namespace
}  // namespace game::testing_gamedata
