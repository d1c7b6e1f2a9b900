/*
 * Checks the friend and all-player ranking panels by feeding them made-up entries and reading back
 * what the rows, the own-rank bar and the fade show. A test calls StartPanels first, builds Rows
 * from Entry or Entries, and passes them to Show, which fills the panel and runs it so that rows
 * exist to be read. Row then finds a placed row by its list index. Several tests loop over cases
 * on one panel, so state left by an earlier case has to be reset or kept apart.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "src/framework/StyledText.h"
#include "src/framework/ui/ImageChanger.h"
#include "src/social/LeadboardLoopItem.h"
#include "src/social/LeadboardLoopItemLoopScrollView.h"
#include "tests/social/SocialPanelsFixture.h"

namespace social_panels {
namespace {

using game::LeadboardData;
using game::LeadboardLoopItem;
using Rows = game::RankingPage::Rows;

class RankingPageTest : public SocialPanelsFixture {
 protected:
  // The star count and the name are derived from the arguments, so a test can predict them: uid
  // "a" with rank 2 gives "Player a" and 20 stars.
  static std::shared_ptr<LeadboardData> Entry(const std::string& uid, int32_t rank,
                                              bool all = false,
                                              const std::string& icon = "pop_portrait_02") {
    auto entry = std::make_shared<LeadboardData>();
    entry->Uid = uid;
    entry->UserName = "Player " + uid;
    entry->IconeString = icon;
    entry->StarCount = 10 * rank;
    entry->Ranking = rank;
    entry->isAllRanking = all;
    return entry;
  }
  // Index and rank differ by one: row 0 is "p0" with rank 1, and row 199 is "p199" with rank 200.
  static Rows Entries(int count, bool all = false) {
    Rows rows;
    for (int i = 0; i < count; ++i)
      rows.push_back(Entry("p" + std::to_string(i), i + 1, all));
    return rows;
  }
  // The same scroll view field serves both panels, whatever its name suggests, so this works for
  // friendRanking and allRanking alike.
  game::LeadboardLoopItemLoopScrollView& View(game::RankingPage& page) const {
    return *page._allRankingLoopScrollView.Get();
  }
  // Gives null when the view has no shown item at the index, so callers check the result before
  // reading the row's widgets.
  LeadboardLoopItem* Row(game::RankingPage& page, int index) {
    engine::GameObject* object = View(page).GetShownItemByIndex(index);
    return object != nullptr ? object->GetComponent<LeadboardLoopItem>() : nullptr;
  }
  // Shows `rows` on the friend panel and lets the rows be placed.
  void Show(game::RankingPage& page, const Rows& rows) {
    // The panel is made active before it gets its data, and only then is time run. The steps do
    // not depend on which panel is passed, so tests also use this for allRanking.
    page.GetGameObject().SetActive(true);
    page.SetupRankingData(rows);
    Run(50);
  }
  // The position is normalized: 0 is the bottom of the list. The run afterwards lets the view
  // react before anything is read.
  void ScrollTo(game::RankingPage& page, float y) {
    View(page).SetVerticalNormalizedPosition(y);
    Run(30);
  }
};

TEST_F(RankingPageTest, RankShowsTheMedalForTheTopThreeAndTheNumberFromFour) {
  StartPanels();
  struct Case {
    int32_t rank;
    bool medal;
    const char* text;
  };
  // Both sides of each limit are covered: 3 is the last medal and 4 the first number, while 0 and
  // -1 stand for having no rank and read "-".
  const std::vector<Case> cases = {{1, true, ""},   {2, true, ""},   {3, true, ""},
                                   {4, false, "4"}, {0, false, "-"}, {-1, false, "-"}};
  Rows rows;
  for (const Case& c : cases)
    rows.push_back(Entry("r" + std::to_string(c.rank), c.rank));
  Show(*friendRanking, rows);
  for (size_t i = 0; i < cases.size(); ++i) {
    // Rows are looked up by list position, not by rank: rank 0 sits at index 4 and rank -1 at
    // index 5.
    LeadboardLoopItem* row = Row(*friendRanking, static_cast<int>(i));
    ASSERT_NE(row, nullptr) << "row " << i;
    const Case& c = cases[i];
    EXPECT_EQ(Text(row->_rankingText), c.text) << "rank " << c.rank;
    // The medal is judged by whether its Image component is enabled, not by whether its object is
    // active.
    const auto* medal = row->_rankIcon->GetGameObject().GetComponent<ui::Image>();
    EXPECT_EQ(medal->IsEnabled(), c.medal) << "rank " << c.rank;
  }
}

// Who the row's player is decides the button, on each ranking.
TEST_F(RankingPageTest, TheButtonFollowsWhoTheRowsPlayerIs) {
  StartPanels();
  // Each uid used below is placed by these lists, except "stranger", which is in none of them and
  // so must be offered a request.
  LoadFriendLists({Player(kMe, "Myself", 57), Player("friend", "Friend", 40)},
                  {Player("friend", "Friend", 40)}, {Player("asker", "Asker", 5)},
                  {Player("asked", "Asked", 6)});
  struct Case {
    const char* uid;
    bool all;
    const char* label;
    bool enabled;
  };
  // The flag matters only for a friend, who can be visited from the friend ranking but gets a
  // disabled label on the all-player one. That pair also puts a disabled case right after an
  // enabled one, which exercises the dimming on a reused row.
  const std::vector<Case> cases = {
      {kMe, false, "^text_me", false},         {kMe, true, "^text_me", false},
      {"friend", false, "^text_visit", true},  {"friend", true, "^text_friend", false},
      {"asker", true, "^text_pending", false}, {"asked", true, "^text_pending", false},
      {"stranger", true, "^text_add", true},   {"stranger", false, "^text_add", true},
  };
  for (const Case& c : cases) {
    Show(*friendRanking, {Entry(c.uid, 1, c.all)});
    LeadboardLoopItem* row = Row(*friendRanking, 0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(Text(row->_actionBtnText), c.label) << c.uid << (c.all ? " all" : " friends");
    EXPECT_EQ(row->_actionBtn->interactable, c.enabled) << c.uid << (c.all ? " all" : " friends");
    // A button that takes no tap looks dimmed, also on a row reused from an enabled one.
    const float alpha = row->_actionBtn->GetGameObject().GetComponent<ui::Image>()->GetColor().a;
    EXPECT_EQ(alpha < 1.0f, !c.enabled) << c.uid << (c.all ? " all" : " friends");
  }
}

// The player is missing from the friend list: the own row still offers no request.
TEST_F(RankingPageTest, TheOwnRowOnTheAllPlayerRankingReadsMeWithoutAFriendList) {
  StartPanels();
  // The second entry is the contrast: with the same missing list, another player is still offered
  // a request.
  Show(*allRanking, {Entry(kMe, 1, true), Entry("other", 2, true)});
  ASSERT_NE(Row(*allRanking, 0), nullptr);
  EXPECT_EQ(Text(Row(*allRanking, 0)->_actionBtnText), "^text_me");
  EXPECT_FALSE(Row(*allRanking, 0)->_actionBtn->interactable);
  EXPECT_EQ(Text(Row(*allRanking, 1)->_actionBtnText), "^text_add");
}

// An invitation from a row: one request, the pending look at once; only a successful one
// owes the friends tab a refresh, and only where the tab armed the panel.
TEST_F(RankingPageTest, AnInvitationFromARowIsSentOnceAndOwesARefreshOnlyOnSuccess) {
  struct Case {
    long status;
    bool armed;
    bool owed;
  };
  StartPanels();
  for (const Case c : {Case{200, true, true}, Case{500, true, false}, Case{200, false, false}}) {
    // The panel is shared by all cases and the first one leaves the flag set, so without this
    // reset the later cases could not expect false.
    allRanking->ChangeNeedUpdatedValue(false);
    // An empty function means the panel is not armed. The armed one does nothing, as only its
    // presence matters here.
    allRanking->RequestFriendAction = c.armed ? std::function<void()>([] {}) : nullptr;
    // The uids come out as "s200a", "s500a" and "s200". They must differ, because a player invited
    // in an earlier case could already read as pending and leave no button to tap.
    const std::string uid = "s" + std::to_string(c.status) + (c.armed ? "a" : "");
    Rows rows = {Entry(uid, 1, true)};
    // Held before the tap, so the checks up to Answer see the row while the request is still open.
    server.Hold("POST /invite/friend");
    Show(*allRanking, rows);
    LeadboardLoopItem* row = Row(*allRanking, 0);
    ASSERT_NE(row, nullptr);
    // Recorded requests add up over the cases, so the count is compared with the one taken just
    // before the tap.
    const size_t before = Bodies("POST /invite/friend").size();
    ASSERT_TRUE(input.Tap(row->_actionBtn->GetGameObject())) << input.LastError();
    input.Tap(row->_actionBtn->GetGameObject());  // a second tap finds the button off
    Run(30);
    const auto bodies = Bodies("POST /invite/friend");
    ASSERT_EQ(bodies.size(), before + 1);
    EXPECT_EQ(bodies.back(), Json({{"uid", uid}, {"reject", false}}));
    EXPECT_EQ(Text(row->_actionBtnText), "^text_pending");
    EXPECT_FALSE(row->_actionBtn->interactable);
    server.Answer("POST /invite/friend", c.status, "{}");
    Run(50);
    EXPECT_EQ(allRanking->NeedUpdated, c.owed) << "status " << c.status;
    // This covers the 500 case too: a failed invitation does not bring the add button back.
    EXPECT_EQ(Text(row->_actionBtnText), "^text_pending");
  }
}

TEST_F(RankingPageTest, TheOwnRankBarShowsTheOwnEntryOrTheSavedProfile) {
  StartPanels();
  // The own entry differs from the saved profile in name, stars and portrait, so the checks can
  // tell which source was used. Rank 2 gives 20 stars and medal index 2, with no rank text.
  Show(*friendRanking, {Entry("a", 1), Entry(kMe, 2, false, "pop_portrait_07"), Entry("b", 3)});
  EXPECT_EQ(Text(friendRanking->_rankingText), "");
  EXPECT_EQ(friendRanking->_rankIcon->ShownIndex(), 2);
  EXPECT_EQ(Text(friendRanking->_playerName), "Player me");
  EXPECT_EQ(Text(friendRanking->_startCountText), "20");

  // Without an own entry the bar has to drop the values of the previous list: the 20 stars become
  // the profile's 57 and the medal gives way to "-".
  Show(*friendRanking, {Entry("a", 1), Entry("b", 2)});
  Run(200);
  EXPECT_EQ(Text(friendRanking->_rankingText), "-");
  EXPECT_FALSE(friendRanking->_rankIcon->GetGameObject().GetComponent<ui::Image>()->IsEnabled());
  EXPECT_EQ(Text(friendRanking->_playerName), "Myself");
  EXPECT_EQ(Text(friendRanking->_startCountText), "57");
  const auto* portrait = friendRanking->_playerImage.Get();
  // The first two checks keep the last one meaningful: if the expected sprite were itself null or
  // the fallback, equality alone would prove nothing.
  ASSERT_NE(portrait->GetSprite(), nullptr);
  EXPECT_NE(portrait->GetSprite(), failed);
  EXPECT_EQ(portrait->GetSprite(), Sprite("pop_portrait_05"));
}

// Five rows fit the view: no fade, and the bar stays at the bottom. Six fill it: the fade
// follows the scroll and the bottom of the list hides the bar.
TEST_F(RankingPageTest, TheFadeAndTheOwnBarFollowTheScrollOfAFullList) {
  StartPanels();
  Show(*friendRanking, Entries(5));
  EXPECT_FALSE(friendRanking->_alphaPanel->GetGameObject().ActiveSelf());
  // The handler is called directly with the bottom position, the one that hides the bar once the
  // list is full.
  friendRanking->OnScroll({0.0f, 0.0f});
  EXPECT_TRUE(friendRanking->_myRankGroup->ActiveSelf());

  Show(*friendRanking, Entries(6));
  EXPECT_TRUE(friendRanking->_alphaPanel->GetGameObject().ActiveSelf());
  ScrollTo(*friendRanking, 0.0f);
  EXPECT_FALSE(friendRanking->_myRankGroup->ActiveSelf());
  EXPECT_FLOAT_EQ(ui::RectOf(friendRanking->_alphaPanel->GetGameObject()).GetSizeDelta().y, 0.0f);
  ScrollTo(*friendRanking, 0.5f);
  EXPECT_TRUE(friendRanking->_myRankGroup->ActiveSelf());
  // The fade's height depends on the position: 0 at the bottom and about 40 halfway. The tolerance
  // allows for the scroll not landing exactly on 0.5.
  EXPECT_NEAR(ui::RectOf(friendRanking->_alphaPanel->GetGameObject()).GetSizeDelta().y, 40.0f,
              0.5f);
}

// A long ranking keeps a few row objects, whatever part of it is shown.
TEST_F(RankingPageTest, TwoHundredEntriesScrollWithAFewPooledRows) {
  StartPanels();
  const Rows rows = Entries(200);
  Show(*friendRanking, rows);
  // Taken before any scrolling, as the baseline for the final check, which allows at most two more
  // row objects after the whole list has passed by.
  const int made = View(*friendRanking).CreatedItemCount();
  EXPECT_GT(made, 0);
  EXPECT_LT(made, 16);
  for (float y : {0.75f, 0.5f, 0.25f, 0.0f})
    ScrollTo(*friendRanking, y);
  // The last index proves that a pooled row was refilled with the data of its new place, not just
  // moved there.
  LeadboardLoopItem* last = Row(*friendRanking, 199);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(Text(last->_playerName), "Player p199");
  EXPECT_EQ(Text(last->_rankingText), "200");
  EXPECT_LE(View(*friendRanking).CreatedItemCount(), made + 2);
}

// Portraits: a built-in one, none, and addresses the game refuses to fetch.
TEST_F(RankingPageTest, PortraitsWithoutAPictureOrWithARefusedAddressShowTheFallback) {
  StartPanels();
  struct Case {
    const char* icon;
    bool builtin;
  };
  const std::vector<Case> cases = {{"pop_portrait_03", true},
                                   {"", false},
                                   {"http://pictures.evil.example/a.png", false},
                                   {"https://pictures.evil.example/b.png", false},
                                   {"file:///etc/passwd", false}};
  Rows rows;
  for (size_t i = 0; i < cases.size(); ++i)
    rows.push_back(
        Entry("q" + std::to_string(i), static_cast<int32_t>(i) + 1, false, cases[i].icon));
  Show(*friendRanking, rows);
  // Leaves time for the portraits to settle, since a sprite read too early might not be the final
  // one.
  Run(300);
  for (size_t i = 0; i < cases.size(); ++i) {
    LeadboardLoopItem* row = Row(*friendRanking, static_cast<int>(i));
    ASSERT_NE(row, nullptr);
    const auto sprite = row->_playerImage->GetSprite();
    if (cases[i].builtin) {
      EXPECT_EQ(sprite, Sprite(cases[i].icon));
      EXPECT_NE(sprite, nullptr);
    } else {
      // Either of the two fallback pictures is accepted.
      EXPECT_TRUE(sprite == failed || sprite == failedProfile) << "\"" << cases[i].icon << "\"";
    }
  }
  // The fallback alone would not show that nothing was sent, since a fetch that failed could end
  // in the same picture. The recorded requests are therefore searched as well.
  EXPECT_FALSE(AnyRequestTo("evil.example"));
  EXPECT_FALSE(AnyRequestTo("passwd"));
}

// A row taken for another player drops the first player's picture, even when it comes late.
TEST_F(RankingPageTest, AReusedRowShowsOnlyTheLatestPlayersPortrait) {
  StartPanels();
  Show(*friendRanking, {Entry("x", 1, false, "12345")});
  // Replaces the list after only the short run inside Show, when the first portrait may still be
  // on its way. The longer run that follows gives a late picture the chance to arrive and wrongly
  // overwrite the new one.
  Show(*friendRanking, {Entry("y", 1, false, "pop_portrait_04")});
  Run(300);
  LeadboardLoopItem* row = Row(*friendRanking, 0);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->_playerImage->GetSprite(), Sprite("pop_portrait_04"));
}

}  // namespace
}  // namespace social_panels
