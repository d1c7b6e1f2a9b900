/*
 * Follows battle reports from the game data model to the popup's rows: where the separator goes,
 * what each row says, how further pages are requested and which replies still count. A test first
 * gives the model its last-seen time and records, then calls Open(), which shows them as rows.
 * Scrolling to the bottom sends a request to the fake server, and Answer() replies to it by index.
 * The clock stands at a fixed second, so ages and stored times can be compared exactly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/Image.h"
#include "platform/ui/UiFind.h"
#include "src/network/GameDataModule.h"
#include "src/network/PlayerDataController.h"
#include "src/slot/BattleHistoryLoopItem.h"
#include "src/slot/BattleHistoryLoopLine.h"
#include "src/slot/BattleHistoryLoopScrollView.h"
#include "src/slot/BattleHistoryPopup.h"
#include "tests/network/support/ServerDate.h"
#include "tests/slot/ProfileFixture.h"

namespace profiletest {
namespace {

using game::BattleHistoryPopup;
using game::BattleHistoryRecord;
using game::BattleSchema;
using game::PlayerDataController;
using game::UIPageType;
using Type = game::Enums::BattleRecordType;

// In seconds, while the clock takes milliseconds, so the fixture multiplies by 1000. Report times
// are counted back from it, which keeps texts such as "1h ago" the same whatever day the test
// runs.
constexpr int64_t kNowSec = 1'800'000'000;

using testing_net::ServerDate;

// A report against "me" `agoSec` seconds before now.
BattleSchema Report(const std::string& attacker, const char* type, int64_t agoSec,
                    int64_t coins = 1000) {
  BattleSchema report;
  report.attackerId = attacker;
  report.victimId = "me";
  report.interactType = type;
  // A larger agoSec makes an older report. The text has to keep whole seconds: the closing test
  // reads kNowSec - 100 back from a report made with 100.
  report.timeStamp = ServerDate(kNowSec - agoSec);
  report.earnCoinCount = coins;
  // The nested schemas need a value of their own before their fields can be written through ->,
  // here and for the attacker below.
  report.stolenCoinCount = game::StolenCoinCountSchema{};
  report.stolenCoinCount->total = coins;
  report.attacker = game::AttackerSchema{};
  report.attacker->name = attacker;
  report.attacker->iconName = "pop_portrait_01";
  return report;
}

// The JSON of a page of `count` attacks, the first `firstAgo` seconds old, one minute apart.
std::string PageBody(int count, int64_t firstAgo, const std::string& prefix) {
  // With firstAgo 3600 and prefix "q" the ten records run from q0 at 3600 s to q9 at 4140 s. That
  // is older than the 60 to 600 s of AddFullFirstPage(), so the second page follows the first
  // without overlap. A count of 0 gives an empty record list.
  std::string body = R"({"records":[)";
  for (int i = 0; i < count; ++i) {
    const BattleSchema r = Report(prefix + std::to_string(i), "Attack", firstAgo + 60 * i);
    // The comma goes before each record except the first. Nothing is escaped, so the prefix must
    // hold no quotes or backslashes. The id also serves as the attacker's name.
    body += std::string(i ? "," : "") + R"({"attackerId":")" + r.attackerId +
            R"(","victimId":"me","interactType":"Attack","timeStamp":")" + r.timeStamp +
            R"(","earnCoinCount":500,"attacker":{"name":")" + r.attackerId +
            R"(","iconName":"pop_portrait_02","facebookId":0}})";
  }
  return body + "]}";
}

// Sets just the time, which is what the separator cases vary, and keeps the order given; callers
// pass the newest first.
std::vector<BattleHistoryRecord> Records(const std::vector<int64_t>& times) {
  std::vector<BattleHistoryRecord> records;
  for (int64_t time : times) {
    BattleHistoryRecord record;
    record.InteractTime = time;
    records.push_back(record);
  }
  return records;
}

// Where the separator went: its position and time, or -2 without one.
std::pair<int, int64_t> SeparatorOf(const std::vector<BattleHistoryRecord>& rows) {
  // Stops at the first separator. A second one would show up in the row count that the caller
  // checks.
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].IsSeparateLine)
      return {static_cast<int>(i), rows[i].InteractTime};
  }
  return {-2, 0};
}

// A record later than the last-seen time is new, and the separator goes below the last new one:
// 100, 99 and 98 against 60 put it at index 3. With nothing new it goes on top with time -1
// instead of 0. With everything new it is left out until all pages are in, because a later page
// may still bring seen reports.
TEST(BattleHistorySeparatorTest, TheSeparatorMarksWhereTheSeenReportsBegin) {
  struct Case {
    const char* what;
    std::vector<int64_t> times;  // newest first
    int64_t lastSeen;
    bool allReceived;
    int position;
    int64_t separatorTime;
  };
  // Equal times fall on the seen side: 100 against a last-seen 100 puts the separator on top. Of
  // -5 and -10 against -7, just -5 is later, so the separator lands at index 1.
  const std::vector<Case> cases = {
      {"no records: only \"seen\"", {}, 0, false, 0, -1},
      {"three new, seven old", {100, 99, 98, 50, 49, 48, 47, 46, 45, 44}, 60, false, 3, 0},
      {"all ten new, more pages may follow",
       {100, 99, 98, 97, 96, 95, 94, 93, 92, 91},
       60,
       false,
       -2,
       0},
      {"all new and no more pages", {100, 99}, 60, true, 2, 0},
      {"all seen", {100, 99}, 100, false, 0, -1},
      {"the same second as the last seen is seen", {100, 99}, 100, true, 0, -1},
      {"times below zero compare signed", {-5, -10}, -7, false, 1, 0},
  };
  for (const Case& c : cases) {
    const auto rows =
        BattleHistoryPopup::WithSeparator(Records(c.times), c.lastSeen, c.allReceived);
    const auto [position, time] = SeparatorOf(rows);
    EXPECT_EQ(position, c.position) << c.what;
    // Without a separator the time from SeparatorOf() is a filler, so it is not compared.
    if (position >= 0) {
      EXPECT_EQ(time, c.separatorTime) << c.what;
    }
    // The separator may add one row, and no record may be lost or doubled by it.
    EXPECT_EQ(rows.size(), c.times.size() + (position >= 0 ? 1 : 0)) << c.what;
  }
}

// Starts the main screen with a fixed clock and the player "me", the victim in the reports above.
// Tests fill the model themselves before they open the page.
class BattleHistoryTest : public ProfileFixture {
 protected:
  BattleHistoryTest() {
    runtime.GetClock().SetUtcNowMs(kNowSec * 1000);
    PlayerDataController::SetFirebaseUID("me");
    // These are the portrait names that Report() and PageBody() give their attackers.
    LoadTables({"pop_portrait_01", "pop_portrait_02"}, {});
    StartMainScreen();
    model = game::GameCore::GameData();
    model->InitBattleHistoryData();
  }

  // Steps thirty frames so that the page is open before it is looked up. The result is null if the
  // UI holds no such page. After Close() the tests take the pointer anew from another Open().
  BattleHistoryPopup* Open() {
    game::GameCore::UI()->OpenUI(UIPageType::BattleHistoryPopup, std::any(), true,
                                 game::UIPauseMode::Hide);
    runtime.StepFrames(30);
    return dynamic_cast<BattleHistoryPopup*>(
        game::GameCore::UI()->GetUI(UIPageType::BattleHistoryPopup));
  }
  void Close(BattleHistoryPopup& page) {
    page.CloseUI();
    runtime.StepFrames(30);
  }
  // A full first page held by the model: ten attacks, a minute apart.
  void AddFullFirstPage() {
    std::vector<BattleSchema> first;
    // Newest first, from p0 at 60 s to p9 at 600 s. Ten is the page size in the requests, so the
    // next page starts at offset 10.
    for (int i = 0; i < 10; ++i)
      first.push_back(Report("p" + std::to_string(i), "Attack", 60 + 60 * i));
    model->AddRecords(first);
  }
  game::BattleHistoryLoopScrollView& List(BattleHistoryPopup& page) {
    return *page.m_loopScrollView.Get();
  }
  // Scrolls the list to its bottom (or back up) as a drag would.
  void ScrollTo(BattleHistoryPopup& page, float y) {
    // A position of 0 is the bottom. The tests count on 0.005 still being at the end and 0.5 being
    // away from it. The two frames let the page react.
    List(page).SetVerticalNormalizedPosition(y);
    runtime.StepFrames(2);
  }
  size_t BattleRequests() const {
    size_t count = 0;
    // rfind with start 0 matches at the beginning of the route alone, so requests to other routes
    // are not counted. Route() itself takes an index among all requests, not just these.
    for (size_t i = 0; i < fake->Count(); ++i)
      count += Route(i).rfind("/battle", 0) == 0 ? 1 : 0;
    return count;
  }
  // The index counts the separator too. The result is null when the row is not shown, and also
  // when it is of the other kind, such as a separator where a report was asked for.
  template <class T>
  T* Row(BattleHistoryPopup& page, int index) {
    engine::GameObject* object = List(page).GetShownItemByIndex(index);
    return object ? object->GetComponent<T>() : nullptr;
  }
  // Counts the model's records, without the separator that the list adds, so 20 records here go
  // with 21 rows there. Records not yet set count as 0.
  size_t RecordCount() const {
    const auto& records = model->BattleHistoryRecords();
    return records ? records->size() : 0;
  }

  game::GameDataModule* model = nullptr;
};

TEST_F(BattleHistoryTest, RowsShowWhatHappenedHowLongAgoAndWhatWasLost) {
  // Ten hours back splits the list: Rita's raid of 90 minutes ago is new, while Al's and Dee's
  // attacks, over two days old, are seen.
  PlayerDataController::SetLastSeenReportTime(kNowSec - 10 * 3600);
  model->AddRecords(std::vector<BattleSchema>{
      Report("Rita", "Raid", 90 * 60, 1234567), Report("Al", "Attack", 2 * 86400 + 3 * 3600),
      Report("Dee", "Defended", 2 * 86400 + 4 * 3600), Report("Nil", "Raid", 60, 0)});
  BattleHistoryPopup* page = Open();
  ASSERT_NE(page, nullptr);
  // The raid that took nothing is not listed; one new report, then the red separator.
  ASSERT_EQ(List(*page).Rows().size(), 4u);
  auto* raid = Row<game::BattleHistoryLoopItem>(*page, 0);
  ASSERT_NE(raid, nullptr);
  EXPECT_EQ(raid->m_descriptionText->GetText(), "Rita raided your town and took coins!");
  EXPECT_TRUE(raid->m_lostCoinAmount->GetGameObject().ActiveSelf());
  EXPECT_EQ(raid->m_lostCoinAmount->GetText(), "1,234,567");
  EXPECT_FALSE(raid->m_starStatus->ActiveSelf());
  // Ages are cut down to their largest whole unit: 90 minutes read as 1h, and two days and three
  // hours as 2d.
  EXPECT_EQ(raid->m_revengeText->GetText(), "1h ago");

  auto* line = Row<game::BattleHistoryLoopLine>(*page, 1);
  ASSERT_NE(line, nullptr);
  // The line reads "New" when it stands below new reports. When none is new it stands on top and
  // reads "Seen", as the closing test checks.
  EXPECT_EQ(line->m_hint->GetText(), "New");
  EXPECT_EQ(line->m_line->GetColor(), line->m_redHint);

  auto* attack = Row<game::BattleHistoryLoopItem>(*page, 2);
  EXPECT_EQ(attack->m_descriptionText->GetText(), "Al attacked your town!");
  EXPECT_FALSE(attack->m_lostCoinAmount->GetGameObject().ActiveSelf());
  // A raid shows the coins lost and no star, a successful attack the star and no coins, and a
  // defended attack neither.
  EXPECT_TRUE(attack->m_starStatus->ActiveSelf());
  EXPECT_EQ(attack->m_revengeText->GetText(), "2d ago");

  auto* defended = Row<game::BattleHistoryLoopItem>(*page, 3);
  EXPECT_EQ(defended->m_descriptionText->GetText(), "Dee attacked, but your shield held!");
  EXPECT_FALSE(defended->m_lostCoinAmount->GetGameObject().ActiveSelf());
  EXPECT_FALSE(defended->m_starStatus->ActiveSelf());
}

TEST_F(BattleHistoryTest, ClosingMarksTheNewestReportSeen) {
  model->AddRecords(
      std::vector<BattleSchema>{Report("A", "Attack", 100), Report("B", "Attack", 200)});
  BattleHistoryPopup* page = Open();
  EXPECT_EQ(SeparatorOf(List(*page).Rows()).first, -2);  // both new, more may follow
  Close(*page);
  // The newer of the two reports sets the mark. On the next opening its time equals the mark and
  // so counts as seen, which moves the separator to the top.
  EXPECT_EQ(PlayerDataController::LastSeenReportTime(), kNowSec - 100);
  page = Open();
  EXPECT_EQ(SeparatorOf(List(*page).Rows()), (std::pair<int, int64_t>{0, -1}));
  EXPECT_EQ(Row<game::BattleHistoryLoopLine>(*page, 0)->m_hint->GetText(), "Seen");
}

TEST_F(BattleHistoryTest, PagesOfTenAreReadAtTheEndOfTheListUntilAnEmptyOne) {
  // With the mark at the present second every report is seen, so the separator sits on top and the
  // list has one row more than the model has records.
  PlayerDataController::SetLastSeenReportTime(kNowSec);
  AddFullFirstPage();
  BattleHistoryPopup* page = Open();
  EXPECT_FALSE(page->m_loadingIcon->GetGameObject().ActiveSelf());
  ScrollTo(*page, 0.0f);
  ASSERT_EQ(BattleRequests(), 1u);
  EXPECT_EQ(Route(0), "/battle?offset=10&limit=10&after=0");
  EXPECT_TRUE(page->m_loadingIcon->GetGameObject().ActiveSelf());
  ScrollTo(*page, 0.005f);  // still at the end while the page is read: nothing more
  EXPECT_EQ(BattleRequests(), 1u);

  Answer(0, 200, PageBody(10, 3600, "q"));
  EXPECT_FALSE(page->m_loadingIcon->GetGameObject().ActiveSelf());
  EXPECT_EQ(RecordCount(), 20u);
  EXPECT_EQ(List(*page).Rows().size(), 21u);  // "seen" on top
  // Leaves the end and comes back to it, which sets off the read of the next page, now at offset
  // 20.
  ScrollTo(*page, 0.5f);
  ScrollTo(*page, 0.0f);
  ASSERT_EQ(BattleRequests(), 2u);
  EXPECT_EQ(Route(1), "/battle?offset=20&limit=10&after=0");
  // An empty page is how the end is recognised. From then on reaching the bottom shows the end
  // text and sends no request.
  Answer(1, 200, R"({"records":[]})");
  EXPECT_TRUE(model->AllReportsReceived());
  ScrollTo(*page, 0.5f);
  EXPECT_FALSE(page->m_endText->GetGameObject().ActiveSelf());
  ScrollTo(*page, 0.0f);
  EXPECT_TRUE(page->m_endText->GetGameObject().ActiveSelf());
  EXPECT_EQ(BattleRequests(), 2u);
  ScrollTo(*page, 0.5f);
  EXPECT_FALSE(page->m_endText->GetGameObject().ActiveSelf());
}

TEST_F(BattleHistoryTest, APageAskedForAgainAfterReopeningIsAddedOnce) {
  AddFullFirstPage();
  BattleHistoryPopup* page = Open();
  ScrollTo(*page, 0.0f);
  ASSERT_EQ(BattleRequests(), 1u);
  Close(*page);
  page = Open();
  // The first request is still unanswered, but the reopened page does not count as busy. That is
  // how two requests for one page can be under way.
  EXPECT_FALSE(page->IsRequestingData());
  ScrollTo(*page, 0.0f);  // the reopened page asks for the same page again
  ASSERT_EQ(BattleRequests(), 2u);
  EXPECT_EQ(Route(1), Route(0));

  // The closed page's request still counts: its reply adds the ten records and moves the model on
  // to page 2.
  Answer(0, 200, PageBody(10, 3600, "q"));
  EXPECT_EQ(RecordCount(), 20u);
  EXPECT_EQ(model->RequestedPage(), 2);
  Answer(1, 200, PageBody(10, 3600, "q"));  // the same page once more: dropped
  EXPECT_EQ(RecordCount(), 20u);
  EXPECT_EQ(model->RequestedPage(), 2);
  ScrollTo(*page, 0.5f);
  ScrollTo(*page, 0.0f);
  ASSERT_EQ(BattleRequests(), 3u);
  // The offset is 20 and not 30, since the repeated reply did not move the page count on.
  // Otherwise ten reports would be skipped.
  EXPECT_EQ(Route(2), "/battle?offset=20&limit=10&after=0");
}

TEST_F(BattleHistoryTest, AReplyAfterThePageWasDestroyedIsDroppedAndAskedForAgain) {
  AddFullFirstPage();
  BattleHistoryPopup* page = Open();
  ScrollTo(*page, 0.0f);
  ASSERT_EQ(BattleRequests(), 1u);
  // Destroying differs from closing: the late reply is not added, and the requested page stays at
  // 1. The reopened page therefore asks for offset 10 again and no report is missed.
  engine::Destroy(&page->GetGameObject());
  runtime.StepFrames(2);
  Answer(0, 200, PageBody(10, 3600, "q"));
  EXPECT_EQ(RecordCount(), 10u);
  EXPECT_EQ(model->RequestedPage(), 1);

  page = Open();
  ASSERT_NE(page, nullptr);
  ScrollTo(*page, 0.0f);
  ASSERT_EQ(BattleRequests(), 2u);
  EXPECT_EQ(Route(1), "/battle?offset=10&limit=10&after=0");
}

TEST_F(BattleHistoryTest, AFailedPageOnlyHidesTheLoadingIconUntilTheNextOpening) {
  AddFullFirstPage();
  BattleHistoryPopup* page = Open();
  ScrollTo(*page, 0.0f);
  Answer(0, 500, "{}");
  EXPECT_FALSE(page->m_loadingIcon->GetGameObject().ActiveSelf());
  EXPECT_EQ(RecordCount(), 10u);
  // Coming back to the end after a failure sends nothing more. Opening the page anew is what
  // allows another try.
  ScrollTo(*page, 0.5f);
  ScrollTo(*page, 0.0f);
  EXPECT_EQ(BattleRequests(), 1u);
  Close(*page);
  page = Open();
  ScrollTo(*page, 0.0f);
  EXPECT_EQ(BattleRequests(), 2u);
}

TEST_F(BattleHistoryTest, RevengeClosesThePageAndGoesToTheSlot) {
  model->AddRecords(std::vector<BattleSchema>{Report("A", "Attack", 100)});
  BattleHistoryPopup* page = Open();
  // The one report is new and more pages may follow, so there is no separator and row 0 is the
  // report itself.
  auto* row = Row<game::BattleHistoryLoopItem>(*page, 0);
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(input.Tap(row->m_itemButton->GetGameObject())) << input.LastError();
  runtime.StepFrames(60);
  const auto open = game::GameCore::UI()->OpenUITypes();
  EXPECT_EQ(std::find(open.begin(), open.end(), UIPageType::BattleHistoryPopup), open.end());
  EXPECT_EQ(tabs->CurrentTabPageIndex, 3);
}

TEST_F(BattleHistoryTest, ScreenshotsWithEveryLabelInsideItsBox) {
  if (!UseSdlRenderer())
    GTEST_SKIP() << "no SDL renderer";
  // Three hours back leaves two new reports and three seen ones, so the picture shows the
  // separator between rows of both sorts. The long name, the twelve-digit amount and the Japanese
  // name strain the labels' widths.
  PlayerDataController::SetLastSeenReportTime(kNowSec - 3 * 3600);
  auto longName = Report("Wwwwwwwwwwww", "Raid", 45 * 60, 999999999999);
  auto jpName = Report("クイルミア太郎", "Defended", 2 * 3600);
  model->AddRecords(std::vector<BattleSchema>{longName, jpName, Report("Mia", "Attack", 5 * 3600),
                                              Report("Ole", "Raid", 26 * 3600, 4200),
                                              Report("Kai", "Defended", 3 * 86400)});
  // The page is opened and closed once for each language, so its texts are set anew each time.
  shots->InEachLanguage([&] {
    BattleHistoryPopup* page = Open();
    ASSERT_NE(page, nullptr);
    runtime.StepFrames(5);
    ExpectLabelsFit(page->GetGameObject());
    Screenshot("battle-history");
    Close(*page);
  });
}

}  // namespace
}  // namespace profiletest
