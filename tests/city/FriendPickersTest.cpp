/*
 * Drives the friends tab's pickers with taps and direct set-up calls while a fake server answers,
 * then checks the rows, captions, requests and the page's target. The scene is started first and
 * then given a ranking, an attack list or revenge entries, because the rows are built from that
 * data. Picking a friend takes two steps: the press sends a friend read, and its answer brings the
 * lands and opens the page again. NowFriendData is the state these steps share, and for an attack
 * its UID, set against the server's target, decides whether the switch-back entry shows.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "src/framework/Extension.h"
#include "src/social/LeadboardData.h"
#include "tests/city/FriendPickersFixture.h"

namespace targetcity {
namespace {

// The fixture's default language, English, applies here, so captions are compared as "Attack!" and
// "Pending".
class FriendPickersTest : public FriendPickersFixture {
 protected:
  // Bob is the server's target; the page shows him, as after the slot's hand-off.
  void StartOnBob() {
    Start();
    tabs->SwitchToTabPage(1);
    runtime.Step(600);
    // This attack list has to be answered before a picker is set up, since the target entry is
    // filled from the record it carries.
    GiveCurrentTarget(Player("bob", "Bob", 30, 1));
    SetTarget({game::LandData(0, true, 1, 4)});
    // The UID is set by hand so that the page's target and the server's target are the same
    // player, which keeps the switch-back entry hidden at first.
    manager->NowFriendData.UID = "bob";
  }
  // The friend read of a pick, answered.
  void AnswerFriendRead(size_t request, const std::string& record) {
    // Stops the helper before it replies to a request that was not sent. A fatal assertion returns
    // from this helper alone, so the calling test carries on.
    ASSERT_LT(request, fake->Count());
    fake->Reply(request, 200, record);
    runtime.StepFrames(2);
    runtime.Step(1500);  // the download overlay fades away
  }
};

TEST_F(FriendPickersTest, TheInteractListOffersFriendsByStarsWithTheirCityAndNeverThePlayer) {
  Start();
  // With five cities: 100 stars finished every city; 20 stars make a city.
  GiveFriendRanking({{"done", "Done", 100},
                     {"zero", "Zero", 0},
                     {"me", "Me", 50},
                     {"n99", "Ninety-nine", 99},
                     {"n19", "Nineteen", 19},
                     {"n20a", "TwentyA", 20},
                     {"n39", "ThirtyNine", 39},
                     {"n20b", "TwentyB", 20}});
  // The city index is stars / 20 rounded down: 99 gives 4, 39 and 20 give 1, 19 and 0 give 0.
  // "done" is left out because 100 / 20 = 5 is past the last index, 4, and "me" is the player, so
  // eight ranked players leave six rows.
  struct Expected {
    const char* uid;
    int32_t cityIndex;
  };
  // Equal counts keep the server's order.
  const std::vector<Expected> expected = {{"n99", 4},  {"n39", 1}, {"n20a", 1},
                                          {"n20b", 1}, {"n19", 0}, {"zero", 0}};
  const auto rows = Rows(friendTab->_interactFriendListDatas);
  // Fatal, because the loop below indexes `expected` by row number.
  ASSERT_EQ(rows.size(), expected.size());
  const auto& ranking = game::GameCore::GameData()->FriendRankingDatas();
  ASSERT_EQ(ranking.size(), 8u);
  for (size_t j = 1; j < ranking.size(); ++j)
    EXPECT_GE(ranking[j - 1]->StarCount, ranking[j]->StarCount) << "the ranking is sorted too";
  for (size_t j = 0; j < rows.size(); ++j) {
    SCOPED_TRACE(expected[j].uid);
    const game::FriendData& d = rows[j]->Data;
    EXPECT_EQ(d.UID, expected[j].uid);
    EXPECT_EQ(d.NowCityIndex, expected[j].cityIndex);
    // The index points into the sorted ranking, which still holds the two players without a row.
    // Sorted, it begins done, n99, me, n39, so row 0 has index 1 and row 1 has index 3.
    const int32_t index = friendTab->_interactFriendListIndexs[j];
    EXPECT_EQ(d.Index, index);
    EXPECT_EQ(ranking[static_cast<size_t>(index)]->Uid, d.UID);
    EXPECT_EQ(d.UserNameText->GetText(), d.UserName);
    EXPECT_EQ(d.FriendImageID, "pop_portrait_02");
    EXPECT_TRUE(rows[j]->GetGameObject().ActiveSelf());
    EXPECT_EQ(rows[j]->GetGameObject().GetName(), "Row" + std::to_string(j));
  }
  EXPECT_EQ(rows[0]->Data.UserName, "Ninety-nine");

  // A rebuild replaces the rows rather than adding to them.
  GiveFriendRanking({{"n39", "ThirtyNine", 39}});
  // GiveFriendRanking builds the rows after its own frame step, so one more frame runs before the
  // panel's children are counted. `rows` still holds pointers from before the rebuild, so the
  // checks read the list again.
  runtime.StepFrames(1);
  EXPECT_EQ(Uids(friendTab->_interactFriendListDatas), std::vector<std::string>{"n39"});
  EXPECT_EQ(friendTab->_interactPageFrinendListTransfrom->ChildCount(), 1u);
}

TEST_F(FriendPickersTest, TheTargetEntryShowsOnlyForAnAttackOnAnotherPlayerThanTheServersTarget) {
  StartOnBob();
  GiveFriendRanking({{"ann", "Ann", 45}});
  game::FriendListRow* ann = Rows(friendTab->_interactFriendListDatas).at(0);
  const auto entryShown = [&] {
    return friendTab->_targetTitle->ActiveSelf() &&
           friendTab->_targetData->GetGameObject().ActiveSelf();
  };
  struct Case {
    const char* what;
    Type type;
    const char* nowTarget;
    bool shown;
    const char* rowLabel;  // the caption of Ann's row after the set-up
  };
  const std::vector<Case> cases = {
      {"attack on the server's target", Type::Attack, "bob", false, "Attack!"},
      {"attack after a friend was picked", Type::Attack, "ann", true, "Attack!"},
      {"raid", Type::Raid, "ann", false, "Pending"},
      {"visit", Type::Visit, "ann", false, "Pending"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Puts a known caption on the row before each case. An attack's set-up must overwrite it,
    // while a raid or a visit leaves "Pending" in place; without the reset, "Attack!" from an
    // earlier case would remain.
    game::Extension::SetKey(game::FriendCityController::LabelOf(ann->Data.ActionButton.Get()),
                            "^text_pending");
    manager->NowFriendData.UID = c.nowTarget;
    friendTab->SetupFriendListInteractButton(c.type);
    EXPECT_EQ(entryShown(), c.shown);
    EXPECT_EQ(Label(*ann), c.rowLabel);
  }
  // Shown, the entry is the server's target as its record has it.
  manager->NowFriendData.UID = "ann";
  friendTab->SetupFriendListInteractButton(Type::Attack);
  const game::FriendData& entry = friendTab->_targetData->Data;
  EXPECT_EQ(entry.UID, "bob");
  EXPECT_EQ(entry.UserNameText->GetText(), "Bob");
  // The city comes from the record's cityLevel 1, giving index 0. Bob's 30 stars would have given
  // 30 / 20 = 1.
  EXPECT_EQ(entry.NowCityIndex, 0);
  EXPECT_EQ(entry.FriendImageID, "pop_portrait_02");
  EXPECT_EQ(Label(*friendTab->_targetData), "Attack!");
}

TEST_F(FriendPickersTest, WithoutATargetTheEntryStaysHidden) {
  Start();
  game::GameCore::GameData()->SendAttack({});
  // The failed attack list leaves no server target. The type and UID set below would otherwise
  // show the entry, so the missing target is what hides it.
  fake->Reply(fake->Count() - 1, 500, "{}");
  runtime.StepFrames(1);
  manager->NowFriendData.UID = "ann";
  friendTab->SetupFriendListInteractButton(Type::Attack);
  EXPECT_FALSE(friendTab->_targetTitle->ActiveSelf());
  EXPECT_FALSE(friendTab->_targetData->GetGameObject().ActiveSelf());
}

// A friend picked from the change-target panel becomes the target of the attack, whose
// request names that friend; the panel then offers the server's target back, whose pick
// needs no friend read.
TEST_F(FriendPickersTest, APickedFriendIsAttackedAndTheServersTargetCanBePickedBack) {
  StartOnBob();
  GiveFriendRanking({{"ann", "Ann", 12}, {"cy", "Cy", 5}});
  OpenChangeTarget();
  ASSERT_TRUE(Shown(manager->ChangeFriendListPanel));
  EXPECT_FALSE(Shown(&friendTab->_targetData->GetGameObject())) << "Bob is already the target";

  // Remembers the request count so that RoutesSince lists just what the next presses send.
  size_t sent = fake->Count();
  ASSERT_TRUE(input.Tap(InteractRowPath(0))) << input.LastError();
  EXPECT_FALSE(input.Tap(InteractRowPath(1))) << "the download overlay covers the panel";
  // Even a press that got through waits for the first pick.
  Rows(friendTab->_interactFriendListDatas).at(1)->Data.ActionButton->onClick.Invoke();
  // A single route shows that the forced press on Cy's row sent nothing while Ann's read was
  // pending.
  EXPECT_EQ(RoutesSince(sent), std::vector<std::string>{"/friend/ann"});
  AnswerFriendRead(sent, Player("ann", "Ann", 12, 1));
  EXPECT_FALSE(friendTab->IsPicking());
  EXPECT_EQ(manager->NowFriendData.UID, "ann");
  EXPECT_EQ(manager->FriendName->GetText(), "Ann");
  EXPECT_FALSE(Shown(manager->ChangeFriendListPanel)) << "the page opened again on Ann";
  EXPECT_EQ(manager->NowFriendLandData.size(), 5u);

  sent = fake->Count();
  ASSERT_TRUE(input.Tap(ActionPath(2))) << input.LastError();
  ASSERT_EQ(RoutesSince(sent), std::vector<std::string>{"/attack"});
  EXPECT_EQ(fake->Request(sent).body, R"({"victimUid":"ann","interactLandId":2})");
  fake->Reply(sent, 200, AttackReply("Attack", 10, 1));
  runtime.Step(3000);

  // Back on the panel, the server's target is offered to switch back, without a read.
  Open(Type::Attack);
  ASSERT_TRUE(input.Tap(PagePath("ChangeFriendsButton"))) << input.LastError();
  runtime.StepFrames(1);
  // Ann is still the page's target and Bob still the server's, so the two differ and the entry
  // appears.
  ASSERT_TRUE(Shown(&friendTab->_targetData->GetGameObject()));
  sent = fake->Count();
  ASSERT_TRUE(input.Tap(TargetEntryPath())) << input.LastError();
  runtime.StepFrames(2);
  EXPECT_TRUE(RoutesSince(sent).empty());
  EXPECT_EQ(manager->NowFriendData.UID, "bob");
  EXPECT_EQ(manager->FriendName->GetText(), "Bob");
  EXPECT_EQ(manager->NowFriendLandData.size(), 5u) << "the record's lands";
  EXPECT_FALSE(Shown(manager->ChangeFriendListPanel));
}

TEST_F(FriendPickersTest, AFailedFriendReadStopsThePickWithTheConnectionAlert) {
  StartOnBob();
  GiveFriendRanking({{"ann", "Ann", 12}});
  OpenChangeTarget();
  const size_t sent = fake->Count();
  ASSERT_TRUE(input.Tap(InteractRowPath(0))) << input.LastError();
  ASSERT_EQ(RoutesSince(sent), std::vector<std::string>{"/friend/ann"});
  // Replied to directly because AnswerFriendRead sends status 200. The lands must already be empty
  // and the picking state must end even though no record arrives.
  fake->Reply(sent, 500, "{}");
  runtime.Step(600);
  EXPECT_TRUE(IsOpen(game::UIPageType::AlertPopup));
  EXPECT_TRUE(manager->NowFriendLandData.empty()) << "Bob's lands never show under Ann's name";
  EXPECT_TRUE(Shown(manager->ChangeFriendListPanel)) << "the page was not opened again";
  EXPECT_FALSE(friendTab->IsPicking()) << "the next pick can try again";
}

TEST_F(FriendPickersTest, RevengeRowsStrikeBackAndTheTutorialShowsOneMadeUpRowThatCannotBePicked) {
  StartOnBob();
  // Sue's third argument, 2, is the city index read back below, so a revenge row takes its city
  // from the entry.
  manager->RevengeListDatas = {
      std::make_shared<game::FriendData>("rex", "Rex", 0, "pop_portrait_03", 0, 7),
      std::make_shared<game::FriendData>("sue", "Sue", 2, "pop_portrait_05", 1, 44)};
  friendTab->SetupRevengeList();
  auto rows = Rows(friendTab->_attackRevengeFriendListDatas);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1]->Data.UID, "sue");
  EXPECT_EQ(rows[1]->Data.Index, 1);
  EXPECT_EQ(rows[1]->Data.NowCityIndex, 2);
  EXPECT_EQ(rows[1]->Data.UserNameText->GetText(), "Sue");

  struct Case {
    Type type;
    const char* name;
  };
  for (const Case& c : {Case{Type::TutorialAttack, "Tom"}, Case{Type::TutorialAttack2, "Lucy"}}) {
    SCOPED_TRACE(c.name);
    // Replaces whatever rows are there: two real ones on the first pass, the previous made-up one
    // on the second. Both passes must end with a single child.
    friendTab->SetupRevengeListActionButton(c.type);
    runtime.StepFrames(1);
    // The rows are fetched again after each set-up because the earlier pointers belong to the
    // replaced list.
    rows = Rows(friendTab->_attackRevengeFriendListDatas);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(friendTab->_attackRevengePageFrinendListTransfrom->ChildCount(), 1u);
    EXPECT_EQ(rows[0]->Data.UserNameText->GetText(), c.name);
    EXPECT_TRUE(rows[0]->Data.UID.empty());
    EXPECT_FALSE(rows[0]->Data.ActionButton->interactable);
    EXPECT_EQ(Label(*rows[0]), "Attack!");
  }

  // The next attack list brings the real rows back; armed, one opens its player's city.
  friendTab->SetupRevengeList();
  Open(Type::Attack);
  ASSERT_TRUE(input.Tap(PagePath("RevengeButton"))) << input.LastError();
  runtime.StepFrames(1);
  ASSERT_TRUE(Shown(manager->AttackRevengeFriendListPanel));
  EXPECT_EQ(Label(*Rows(friendTab->_attackRevengeFriendListDatas).at(0)), "Attack!");
  const size_t sent = fake->Count();
  ASSERT_TRUE(input.Tap(RevengeRowPath(0))) << input.LastError();
  ASSERT_EQ(RoutesSince(sent), std::vector<std::string>{"/friend/rex"});
  AnswerFriendRead(sent, Player("rex", "Rex", 7, 1));
  EXPECT_EQ(manager->NowFriendData.UID, "rex");
  EXPECT_EQ(manager->FriendName->GetText(), "Rex");
  // The revenge button tells an attack page from a visit, where it is hidden, so a revenge pick
  // must open the page as an attack.
  EXPECT_TRUE(Shown(manager->RevengeButton)) << "an attack page";
}

TEST_F(FriendPickersTest, AVisitFromARankingRowOpensTheFriendsCityWithNothingToAttack) {
  StartOnBob();
  // The row is filled in by hand, so the visit works from this data alone and needs no ranking
  // request.
  game::LeadboardData row;
  row.Uid = "ann";
  row.UserName = "Ann";
  row.StarCount = 45;
  row.IconeString = "pop_portrait_03";
  const size_t sent = fake->Count();
  friendTab->VisitRankingFriend(row);
  // 45 / 20 = 2 stands in for the city while the read is pending. The record then reports
  // cityLevel 1, so the index becomes 0.
  EXPECT_EQ(manager->NowFriendData.NowCityIndex, 2) << "45 stars / 20 until the read answers";
  EXPECT_EQ(manager->NowFriendData.StarCount, 0);
  EXPECT_EQ(manager->NowFriendData.ShieldCount, 0);
  // Repeats the visit while the first read is unanswered; the single route below shows that it is
  // ignored.
  friendTab->VisitRankingFriend(row);
  ASSERT_EQ(RoutesSince(sent), std::vector<std::string>{"/friend/ann"});
  AnswerFriendRead(sent, Player("ann", "Ann", 45, 1));
  EXPECT_EQ(manager->NowFriendData.NowCityIndex, 0) << "the city the server reports";
  EXPECT_EQ(manager->FriendName->GetText(), "Ann");
  EXPECT_TRUE(Shown(manager->BottomConfirmButton)) << "a visit's back button";
  EXPECT_FALSE(Shown(manager->RevengeButton));
  EXPECT_FALSE(Shown(manager->ChangeFriendsButton));
}

}  // namespace
}  // namespace targetcity
