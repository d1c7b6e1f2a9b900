/*
 * Drives the friends tab of the main screen by taps and tab switches against scripted answers, and
 * checks what was sent and what is shown. A test scripts the lists first, then starts the screen
 * and shows the tab, because the first show is what reads them. Three pieces of state carry the
 * checks: the number of batches, the model's counter of running requests, and the time of the last
 * reload, from which the next show decides whether to read again. Parameterised suites cover the
 * reload interval, the text for a player without friends, the red dots and the answers to
 * requests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/framework/EventModule.h"
#include "src/framework/GameTime.h"
#include "src/framework/StyledText.h"
#include "src/network/GameDataContext.h"
#include "src/social/RankingPage.h"
#include "tests/social/FriendTabFixture.h"

namespace friendtab {
namespace {

using game::FriendTabPage;

// Adds shortcuts to the three toggles and the two composed steps, the first show and the return
// after a wait. The parameterised suites below derive from it and so start from the same state.
class FriendTabPageTest : public FriendTabFixture {
 protected:
  // The main screen started on the map, the friends tab shown once and its reload done.
  void StartAndShow() {
    StartMainScreen();
    ShowFriendTab();
    // A fatal assertion in a helper returns from the helper only, so the calling test goes on
    // after a failure here and its later checks may fail too.
    ASSERT_FALSE(page->IsRequesting());
  }
  // The tab left and shown again `ms` after the second of the last completed reload, on
  // the device clock.
  void ReturnAfter(int64_t ms) {
    ShowMapTab();
    // The stamp is in whole seconds, hence the factor of 1000. Setting the clock from the stamp,
    // rather than advancing it, keeps time that has already run out of the sum: 59999 always lands
    // one millisecond short of a full minute.
    runtime.GetClock().SetUtcNowMs(page->LastRequestFriendTime() * 1000 + ms);
    ShowFriendTab();
  }
  game::TabButton* FriendTabButton() { return bar->GoFriendPageButton(); }
  ui::Toggle& FriendToggle() { return *page->_friendToggle.Get(); }
  ui::Toggle& InvitationToggle() { return *page->_invitationToggle.Get(); }
  ui::Toggle& AllRankingToggle() { return *page->_allRankingToggle.Get(); }
  // The selected toggle sits under the inner transform and one that is turned off goes under the
  // outer, so the parent tells which place a toggle was given.
  static engine::GameObject* ParentOf(ui::Toggle& toggle) {
    return toggle.GetGameObject().GetParent();
  }
};

TEST_F(FriendTabPageTest, TheFirstShowReloadsTheFiveListsInOneBatchAndShowsTheInvitationPage) {
  // The arguments are the received, sent, recommended, friend ranking and all-player ranking
  // lists. Different lengths and uid prefixes make a list that ends up in the wrong section
  // visible.
  SetLists(Players(2, "r"), Players(1, "s"), Players(3, "c"), Json::array(), Players(4, "a"));
  StartMainScreen();
  EXPECT_EQ(Batches(), 0) << "nothing is read before the tab is shown";
  ShowFriendTab();
  EXPECT_EQ(Batches(), 1);
  // The batch count alone does not tell which lists the batch held, so each route is counted as
  // well.
  for (const char* route : {kReceived, kSent, kRecommended, kFriendRanking, kAllRanking})
    EXPECT_EQ(server.Count(route), 1) << route;
  EXPECT_FALSE(page->IsRequesting());
  // The counter comes back to zero only when as many answers are counted off as requests were
  // counted in.
  EXPECT_EQ(Model().RequestingCount(), 0);
  EXPECT_TRUE(page->IsCurrentInvitationPage());
  EXPECT_FALSE(Shown(page->_loadingIcon));
  EXPECT_TRUE(Shown(page->_friendPageFrinendListTransfrom));
  EXPECT_TRUE(Shown(page->_searchFriendBtn));
  EXPECT_TRUE(Shown(page->_inviteFriendItem));
  EXPECT_FALSE(Shown(page->_allRankingPage));
  EXPECT_FALSE(Shown(page->_friendRankingPage));
  EXPECT_EQ(ShownUids(page->InvitationRows()), (std::vector<std::string>{"r0", "r1"}));
  EXPECT_EQ(ShownUids(page->PendingRows()), (std::vector<std::string>{"s0"}));
  EXPECT_EQ(ShownUids(page->RecommendRows()), (std::vector<std::string>{"c0", "c1", "c2"}));
  EXPECT_GT(page->LastRequestFriendTime(), 0);
}

// `ms` is the wait since the last reload, `serverAheadMs` how far the server's time is moved ahead
// of the device clock. `batches` is the total including the first show, so 1 means no second
// reload and 2 means one.
struct ReloadCase {
  const char* name;
  int64_t ms;
  int64_t serverAheadMs;
  int batches;
};
class ReloadRuleTest : public FriendTabPageTest,
                       public ::testing::WithParamInterface<ReloadCase> {};

TEST_P(ReloadRuleTest, ShowingTheTabReloadsOnlyOnceSixtySecondsHavePassedOnTheDeviceClock) {
  const ReloadCase& c = GetParam();
  StartAndShow();
  ASSERT_EQ(Batches(), 1);
  // The shift comes after the first reload, so the stamp is already taken. Measured by the
  // server's time, the wait of the last case would be 3600000 + 59999 = 3659999 ms and would
  // wrongly bring a second batch.
  if (c.serverAheadMs != 0)
    game::GameCore::Time()->UpdateTimeDifference(game::GameDataContext::DeviceNowMs() +
                                                 c.serverAheadMs);
  ReturnAfter(c.ms);
  EXPECT_EQ(Batches(), c.batches);
}

// 59999 and 60000 lie on the two sides of the limit, and the limit itself already reloads. The
// third case repeats the first with only the server's time changed.
INSTANTIATE_TEST_SUITE_P(
    Seconds, ReloadRuleTest,
    ::testing::Values(ReloadCase{"Within59s", 59999, 0, 1}, ReloadCase{"At60s", 60000, 0, 2},
                      ReloadCase{"Within59sWithTheServerClockAnHourAhead", 59999, 3600 * 1000, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FriendTabPageTest, RequestsWaitingAtStartKeepTheDotUntilTheListIsReadAgain) {
  server.OnJson(kReceived, Players(2, "r"));
  BuildGameScene();
  Model().RequestInvitationList(false);
  Settle();
  ASSERT_EQ(Model().InvitationDatas().size(), 2u);
  // The tabs and the bar are initialised only after the answer has come in, so the dot below
  // cannot depend on the bar having been started when the list arrived.
  tabs->Init();
  bar->Init();
  runtime.StepFrames(1);
  EXPECT_TRUE(Shown(FriendTabButton()->RedDotObj));
  // Every request answered elsewhere (the start-up pop-up); its closing reads the list again
  // while the friends tab was never shown.
  server.OnJson(kReceived, Json::array());
  Model().RequestInvitationList(false);
  Settle();
  EXPECT_FALSE(Shown(FriendTabButton()->RedDotObj));
  EXPECT_EQ(FriendTabButton()->HintText->GetText(), "0");
  // The received list was read twice, but each time by a request of its own, which does not count
  // as a batch.
  EXPECT_EQ(Batches(), 0);
}

TEST_F(FriendTabPageTest, DuringTheTutorialTheTabListensButNeverReloads) {
  SetLists(Players(2, "r"), Json::array(), Json::array(), Json::array(), Json::array());
  StartMainScreen();
  // Set before the first show, as that show would otherwise start the reload.
  tutorial->InTutorial = true;
  ShowFriendTab();
  EXPECT_EQ(Batches(), 0);
  EXPECT_EQ(wire->Count(), 0u);
  // The received list read elsewhere still reaches the page: it is shown with its dots.
  Model().RequestInvitationList(false);
  Settle();
  // No reload counted this request in, so its answer leaves the counter at -1. The page has to
  // draw its rows then too; waiting for exactly zero would leave it empty.
  EXPECT_EQ(Model().RequestingCount(), -1);
  EXPECT_EQ(ShownUids(page->InvitationRows()), (std::vector<std::string>{"r0", "r1"}));
  EXPECT_TRUE(Shown(FriendTabButton()->RedDotObj));
  EXPECT_EQ(Batches(), 0);
}

TEST_F(FriendTabPageTest, AToggleTappedDuringAReloadChangesNeitherThePageNorTheLooks) {
  StartMainScreen();
  // Held before the show, so the reload stays open and the tap below lands in the middle of it.
  server.HoldBatches(true);
  ShowFriendTab();
  ASSERT_TRUE(page->IsRequesting());
  EXPECT_TRUE(Shown(page->_loadingIcon));
  EXPECT_FALSE(Shown(page->_friendPageFrinendListTransfrom));
  engine::GameObject* inner = &page->_innerTransform->GetGameObject();
  Tap(FriendToggle().GetGameObject());
  EXPECT_TRUE(page->IsCurrentInvitationPage());
  EXPECT_FALSE(page->IsCurrentFriendPage());
  // The toggles are checked besides the page, because a toggle that flipped while the page stayed
  // would leave the two disagreeing once the reload ends.
  EXPECT_TRUE(InvitationToggle().IsOn());
  EXPECT_FALSE(FriendToggle().IsOn());
  EXPECT_EQ(ParentOf(InvitationToggle()), inner);
  // Index 0 is the friend toggle, 1 the invitation toggle and 2 the all-ranking toggle. The value
  // is -1 as long as no accepted change has given a toggle its sprite.
  for (size_t i = 0; i < 3; ++i)
    EXPECT_EQ(page->ShownToggleSprite(i), -1) << "toggle " << i;

  server.HoldBatches(false);
  Settle();
  ASSERT_FALSE(page->IsRequesting());
  // The same tap now switches the page, so the refusal above came from the reload and not from a
  // tap that missed the toggle.
  Tap(FriendToggle().GetGameObject());
  EXPECT_TRUE(page->IsCurrentFriendPage());
  EXPECT_EQ(page->ShownToggleSprite(0), 1);
  EXPECT_EQ(page->ShownToggleSprite(1), 3);
  EXPECT_EQ(ParentOf(FriendToggle()), inner);
  EXPECT_EQ(ParentOf(InvitationToggle()), &page->_outerTransform->GetGameObject());
  EXPECT_EQ(&page->_outerTransform->GetGameObject().GetChild(0),
            &InvitationToggle().GetGameObject())
      << "a toggle turned off goes under the others";
  EXPECT_EQ(Batches(), 1) << "switching pages sends nothing";
}

TEST_F(FriendTabPageTest, EachToggleShowsItsPageAndAnAllRankingToggleAlreadyOnOnlyMoves) {
  SetLists(Players(1, "r"), Json::array(), Json::array(), Players(2, "f"), Players(3, "a"));
  StartAndShow();
  Tap(AllRankingToggle().GetGameObject());
  EXPECT_FALSE(page->IsCurrentFriendPage());
  EXPECT_FALSE(page->IsCurrentInvitationPage());
  // The sprite numbers for on and off are 1 and 0 for the friend toggle, 2 and 3 for the
  // invitation toggle, 4 and 5 for the all-ranking toggle. The friend pair runs the other way
  // round from the other two.
  EXPECT_EQ(page->ShownToggleSprite(2), 4);
  EXPECT_EQ(page->ShownToggleSprite(1), 3);
  EXPECT_TRUE(Shown(page->_allRankingPage));
  EXPECT_FALSE(Shown(page->_friendRankingPage));
  EXPECT_FALSE(Shown(page->_searchFriendBtn));
  EXPECT_FALSE(Shown(page->_inviteFriendItem));
  // The row for r0 still exists. `ShownUids` leaves out rows that are not visible, so an empty
  // result means hidden, and r0 is back at the end of the test without another batch.
  EXPECT_TRUE(ShownUids(page->InvitationRows()).empty());

  // The handler called again while its page is current: it moves the toggle, nothing more.
  page->_allRankingToggle->GetGameObject().SetParent(&page->_outerTransform->GetGameObject());
  // The toggle was just put under the outer transform by hand; otherwise it would already be in
  // the inner one and the move could not be seen.
  page->OnAllRankingToggleChanged(true);
  EXPECT_EQ(ParentOf(AllRankingToggle()), &page->_innerTransform->GetGameObject());
  EXPECT_EQ(page->ShownToggleSprite(2), 4);
  EXPECT_FALSE(page->IsCurrentInvitationPage());

  Tap(FriendToggle().GetGameObject());
  EXPECT_TRUE(page->IsCurrentFriendPage());
  EXPECT_EQ(page->ShownToggleSprite(2), 5);
  EXPECT_TRUE(Shown(page->_friendRankingPage));
  EXPECT_FALSE(Shown(page->_allRankingPage));

  Tap(InvitationToggle().GetGameObject());
  EXPECT_TRUE(page->IsCurrentInvitationPage());
  EXPECT_EQ(page->ShownToggleSprite(1), 2);
  EXPECT_EQ(page->ShownToggleSprite(0), 0);
  EXPECT_EQ(ShownUids(page->InvitationRows()), (std::vector<std::string>{"r0"}));
  EXPECT_EQ(Batches(), 1);
}

// `rows` is the length of the friend ranking, which includes the player, so one row means no
// friends. A ranking without rows says nothing about friends and must not bring up the text.
struct NoFriendCase {
  const char* name;
  int rows;
  bool text;
};
class NoFriendTextTest : public FriendTabPageTest,
                         public ::testing::WithParamInterface<NoFriendCase> {};

TEST_P(NoFriendTextTest, TheNoFriendTextShowsOnlyForTheFriendRankingOfThePlayerAlone) {
  const NoFriendCase& c = GetParam();
  SetLists(Json::array(), Json::array(), Json::array(), Players(c.rows, "f"), Json::array());
  StartAndShow();
  Tap(FriendToggle().GetGameObject());
  EXPECT_EQ(Shown(page->_nofriendText), c.text);
  Tap(InvitationToggle().GetGameObject());
  EXPECT_FALSE(Shown(page->_nofriendText));
}

INSTANTIATE_TEST_SUITE_P(Rows, NoFriendTextTest,
                         ::testing::Values(NoFriendCase{"NeverRead", 0, false},
                                           NoFriendCase{"ThePlayerAlone", 1, true},
                                           NoFriendCase{"OneFriend", 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FriendTabPageTest, ABatchThatFailsAsAWholeEndsTheLoadingLookWithTheCachedLists) {
  SetLists(Players(3, "r"), Json::array(), Json::array(), Json::array(), Json::array());
  StartAndShow();
  server.FailBatches(500);
  ReturnAfter(60000);
  // A full minute has passed, so the second batch does go out. Without this check the rows below
  // could simply be those of a reload that never started.
  ASSERT_EQ(Batches(), 2);
  EXPECT_FALSE(page->IsRequesting());
  // No list came in, yet the counter is back at zero and, below, the toggle takes taps again: a
  // failed batch must not leave the page loading.
  EXPECT_EQ(Model().RequestingCount(), 0);
  EXPECT_FALSE(Shown(page->_loadingIcon));
  EXPECT_TRUE(Shown(page->_friendPageFrinendListTransfrom));
  EXPECT_EQ(ShownUids(page->InvitationRows()), (std::vector<std::string>{"r0", "r1", "r2"}));
  EXPECT_TRUE(FriendToggle().interactable);
}

TEST_F(FriendTabPageTest, RequestRowsAreAddedForALongerListAndHiddenForAShorterOne) {
  SetLists(Players(3, "r"), Json::array(), Json::array(), Json::array(), Json::array());
  StartAndShow();
  ASSERT_EQ(page->InvitationRows().size(), 3u);
  EXPECT_EQ(page->InvitationRows()[0].Get(), page->_requestFriendTemplate.Get())
      << "the template is the first row";
  // A copy, not a reference: it keeps the first three rows for the comparison while the page's own
  // vector grows from three to seven.
  const std::vector<engine::Ref<game::ViewPlayerLoopItem>> first = page->InvitationRows();

  server.OnJson(kReceived, Players(7, "r"));
  ReturnAfter(60000);
  ASSERT_EQ(page->InvitationRows().size(), 7u);
  for (size_t i = 0; i < 3; ++i)
    EXPECT_EQ(page->InvitationRows()[i].Get(), first[i].Get()) << "row " << i << " kept";
  EXPECT_EQ(ShownUids(page->InvitationRows()).size(), 7u);

  // Two requests on seven rows: rows 0 and 1 are filled, rows 2 to 6 only hidden. Code that walks
  // the rows must therefore not take their number for the number of requests.
  server.OnJson(kReceived, Players(2, "r"));
  ReturnAfter(60000);
  ASSERT_EQ(page->InvitationRows().size(), 7u) << "rows are never removed";
  EXPECT_EQ(ShownUids(page->InvitationRows()), (std::vector<std::string>{"r0", "r1"}));
  for (size_t i = 2; i < 7; ++i)
    EXPECT_FALSE(Shown(page->InvitationRows()[i])) << "row " << i;
  EXPECT_TRUE(Shown(page->_friendRequestListTitle));

  server.OnJson(kReceived, Json::array());
  ReturnAfter(60000);
  EXPECT_FALSE(Shown(page->_friendRequestListTitle)) << "an empty list has no title";
}

class RedDotsTest : public FriendTabPageTest, public ::testing::WithParamInterface<int> {};

TEST_P(RedDotsTest, BothRedDotsFollowTheNumberOfReceivedRequests) {
  const int requests = GetParam();
  SetLists(Players(requests, "r"), Json::array(), Json::array(), Json::array(), Json::array());
  StartAndShow();
  const std::string count = std::to_string(requests);
  EXPECT_EQ(Shown(FriendTabButton()->RedDotObj), requests > 0);
  EXPECT_EQ(FriendTabButton()->HintText->GetText(), count);
  // `ActiveSelf` reads the dot's own flag, whatever its parents do. The text is written even for
  // zero requests, when the dot itself is off.
  EXPECT_EQ(page->_redDots->ActiveSelf(), requests > 0);
  EXPECT_EQ(page->_hintText->GetText(), count);
}

INSTANTIATE_TEST_SUITE_P(Requests, RedDotsTest, ::testing::Values(0, 3));

// `status` is what the server gives the answer, and `batchesAfter` is the total with the first
// show: 2 when the success brings a reload, 1 when the failure brings none.
struct AnswerCase {
  const char* name;
  bool accept;
  long status;
  const char* event;
  int batchesAfter;
};
class AnswerTest : public FriendTabPageTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(AnswerTest, AnsweringAReceivedRequestSendsOneAnswerHidesItsRowAndReloadsOnSuccess) {
  const AnswerCase& c = GetParam();
  SetLists(Players(2, "r"), Json::array(), Json::array(), Json::array(), Json::array());
  server.OnJson(kConfirm, Json::object(), c.status);
  StartAndShow();
  // Events recorded up to here are dropped, so the comparison below sees only what the answer
  // records.
  game::FirebaseManager::ClearRecordedEvents();
  // The second row is used, so a handler that always answered for the first one would send r0 and
  // fail.
  game::ViewPlayerLoopItem* row = page->InvitationRows()[1].Get();
  ASSERT_NE(row, nullptr);
  Tap(c.accept ? row->m_acceptBtn : row->m_rejectBtn);
  EXPECT_EQ(server.Count(kConfirm), 1);
  EXPECT_EQ(LastBody(kConfirm), (Json{{"uid", "r1"}, {"reject", !c.accept}}));
  EXPECT_EQ(ClickEvents(), (std::vector<std::string>{c.event}));
  EXPECT_EQ(Batches(), c.batchesAfter);
  // Only the failed case can look at the hidden row. After a success the page reloads, and as the
  // scripted list still holds r0 and r1, the row would be shown again.
  if (c.status != 200) {
    EXPECT_FALSE(Shown(page->InvitationRows()[1])) << "the row stays hidden";
    EXPECT_TRUE(Shown(page->InvitationRows()[0]));
  }
}

// The failed case expects the same click event as the accepted one: the click is recorded whatever
// the server answers.
INSTANTIATE_TEST_SUITE_P(
    Answers, AnswerTest,
    ::testing::Values(AnswerCase{"Accepted", true, 200, "click_button Confirm_Invitation", 2},
                      AnswerCase{"Rejected", false, 200, "click_button Cancel_Invitation", 2},
                      AnswerCase{"Failed", true, 500, "click_button Confirm_Invitation", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FriendTabPageTest, AnAnswerForAPlayerNoLongerAmongTheReceivedRequestsIsIgnored) {
  SetLists(Players(1, "r"), Json::array(), Json::array(), Json::array(), Json::array());
  StartAndShow();
  game::FirebaseManager::ClearRecordedEvents();
  // Called directly, since no row shows this player and there is nothing to tap.
  page->OnConfirmFriendInvitation("gone", true);
  Settle();
  EXPECT_EQ(server.Count(kConfirm), 0);
  EXPECT_TRUE(ClickEvents().empty());
  EXPECT_TRUE(Shown(page->InvitationRows()[0]));
}

TEST_F(FriendTabPageTest, InvitingARecommendedPlayerOwesAReloadAtTheNextDisplay) {
  SetLists(Json::array(), Json::array(), Players(2, "c"), Json::array(), Json::array());
  StartAndShow();
  game::FirebaseManager::ClearRecordedEvents();
  game::ViewPlayerLoopItem* row = page->RecommendRows()[0].Get();
  Tap(row->m_acceptBtn);
  EXPECT_EQ(server.Count(kInvite), 1);
  EXPECT_EQ(LastBody(kInvite), (Json{{"uid", "c0"}, {"reject", false}}));
  EXPECT_TRUE(ClickEvents().empty()) << "no analytics for an invitation from a row";
  EXPECT_TRUE(page->NeedForceUpdate());
  EXPECT_EQ(Batches(), 1) << "the reload waits for the next display";
  // A switch of pages sends nothing by itself and a minute has not passed, so the second batch
  // comes from the owed reload. That reload also clears the flag, or each later display would read
  // the lists again.
  Tap(FriendToggle().GetGameObject());
  EXPECT_EQ(Batches(), 2);
  EXPECT_FALSE(page->NeedForceUpdate());
}

TEST_F(FriendTabPageTest, AFailedInvitationOfARecommendedPlayerOwesNothing) {
  SetLists(Json::array(), Json::array(), Players(1, "c"), Json::array(), Json::array());
  server.OnJson(kInvite, Json::object(), 500);
  StartAndShow();
  Tap(page->RecommendRows()[0]->m_acceptBtn);
  EXPECT_EQ(server.Count(kInvite), 1);
  EXPECT_FALSE(page->NeedForceUpdate());
  // The same switch as after a successful invitation, here without a batch, because a failed one
  // changed nothing on the server that would need reading.
  Tap(FriendToggle().GetGameObject());
  EXPECT_EQ(Batches(), 1);
  EXPECT_FALSE(page->RecommendRows()[0]->m_acceptBtn->interactable) << "the row stays disabled";
}

TEST_F(FriendTabPageTest, AnInvitationFromTheAllRankingOwesAReloadAtTheNextDisplay) {
  SetLists(Json::array(), Json::array(), Json::array(), Json::array(), Players(2, "a"));
  StartAndShow();
  Tap(AllRankingToggle().GetGameObject());
  const auto& rows = Model().AllRankingDatas();
  ASSERT_EQ(rows.size(), 2u);
  ASSERT_TRUE(rows[0]->NeedUpdatedAction) << "the all-player ranking arms its rows";
  // The action is called directly in place of a tap on a row. It only notes that a reload is owed,
  // so the batch count does not move until the next display.
  rows[0]->NeedUpdatedAction();
  EXPECT_EQ(Batches(), 1);
  Tap(FriendToggle().GetGameObject());
  EXPECT_EQ(Batches(), 2);
  EXPECT_FALSE(page->_allRankingPage->NeedUpdated);
}

TEST_F(FriendTabPageTest, TheSearchPanelHidesTheBarAndItsBackButtonReloads) {
  StartAndShow();
  Tap(page->_searchFriendBtn);
  EXPECT_TRUE(Shown(page->_searchListPageRect));
  EXPECT_FALSE(Shown(page->_friendListPageRect));
  // Opening the panel resets the stamp to zero, so to the next show the minute is long over and
  // the lists are read again.
  EXPECT_EQ(page->LastRequestFriendTime(), 0);
  // The bar's state is read only after time has been stepped, here when it hides and below when it
  // returns.
  runtime.Step(500);
  EXPECT_FALSE(bar->_canvasGroup->GetBlocksRaycasts()) << "the tab bar is hidden";

  Tap(page->_searchListPage->m_backBtn);
  EXPECT_EQ(Batches(), 2);
  EXPECT_FALSE(Shown(page->_searchListPageRect));
  EXPECT_TRUE(Shown(page->_friendListPageRect));
  runtime.Step(500);
  EXPECT_TRUE(bar->_canvasGroup->GetBlocksRaycasts());
}

TEST_F(FriendTabPageTest, LeavingTheTabClosesTheSearchPanelAndTheNextShowReloads) {
  StartAndShow();
  Tap(page->_searchFriendBtn);
  ShowMapTab();
  EXPECT_FALSE(Shown(page->_searchListPageRect));
  // The whole tab is hidden now, so `Shown` would be false whatever the panel did. The object's
  // own flag tells that the friend list was put back for the next show.
  EXPECT_TRUE(page->_friendListPageRect->GetGameObject().ActiveSelf());
  ShowFriendTab();
  EXPECT_EQ(Batches(), 2) << "opening the search panel made the next show reload";
  // The back event reaches the page only while it is shown.
  ShowMapTab();
  // Invoked directly, because the back button is hidden along with its panel and cannot be tapped.
  page->_searchListPage->OnBack.Invoke();
  Settle();
  EXPECT_EQ(Batches(), 2);
}

TEST_F(FriendTabPageTest, AReloadLeftUnfinishedStartsAgainAtTheNextShow) {
  StartMainScreen();
  server.HoldBatches(true);
  ShowFriendTab();
  ASSERT_TRUE(page->IsRequesting());
  ShowMapTab();
  server.HoldBatches(false);
  // The held answers are let go while the map tab is up, when the page no longer listens, so its
  // loading state is left as it was.
  Settle();
  EXPECT_TRUE(page->IsRequesting()) << "its answers no longer reach the page";
  // Only five seconds pass, so it is not a wait of a minute that starts the second batch.
  runtime.GetClock().Advance(5000);
  ShowFriendTab();
  EXPECT_EQ(Batches(), 2);
  EXPECT_FALSE(page->IsRequesting());
  EXPECT_FALSE(Shown(page->_loadingIcon));
}

TEST_F(FriendTabPageTest, AnAnswerFromOutsideAReloadShowsThePageAgainAndTakesTheCounterBelowZero) {
  SetLists(Players(1, "r"), Json::array(), Json::array(), Json::array(), Json::array());
  StartAndShow();
  server.OnJson(kReceived, Players(2, "r"));
  // The first reload left the counter at 0. This request is not counted in, but its answer is
  // counted off, which gives -1.
  Model().RequestInvitationList(false);
  Settle();
  EXPECT_EQ(Model().RequestingCount(), -1);
  EXPECT_EQ(ShownUids(page->InvitationRows()), (std::vector<std::string>{"r0", "r1"}));
  EXPECT_EQ(FriendTabButton()->HintText->GetText(), "2");
  EXPECT_EQ(Batches(), 1);
}

}  // namespace
}  // namespace friendtab
