#include <string>
#include <vector>

#include "platform/ui/Image.h"
#include "src/framework/Extension.h"
#include "src/framework/ui/ImageChanger.h"
#include "src/slot/ActivityEntranceButton.h"
#include "src/social/events/RouletteLeaderboard_LoopItem.h"
#include "src/social/events/RouletteLeaderboard_LoopScrollView.h"
#include "tests/social/RouletteFixture.h"

namespace roulette {
namespace {

using Stage = game::RouletteEntranceButton::EventStage;

class RouletteEventTest : public RouletteFixture {
 protected:
  void StartWithEvent(int64_t endsIn, int64_t resultsIn, int64_t claimEndsIn) {
    StartMainScreen();
    LoadEvent(endsIn, resultsIn, claimEndsIn);
    entrance->SetActivity(game::GameCore::GameData()->GetCertainActivityFromIndex(0));
    Run(50);
  }
  bool IconDrawn() const { return entrance->m_entranceImage->IsEnabled(); }
  bool RewardShown() const { return entrance->m_endArea->GetGameObject().ActiveSelf(); }
  std::string Timer() const { return Text(entrance->m_timer); }
};

// The entrance follows the phases as the server's clock moves: the run's countdown, the
// results being prepared, the claim window with the reward icon, then gone. The run ends at
// the start of the second its endAt falls in.
TEST_F(RouletteEventTest, TheEntranceCountsDownEachPhaseAndLeavesAfterTheClaimWindow) {
  StartMainScreen();
  const int64_t now = Now();
  Json event = Event(now, 100, 200, 300);
  event[0]["endAt"] = (now + 100) * 1000 + 999;
  server.OnJson("GET /activities/current", event);
  game::GameCore::GameData()->RequestCurrentActivity();
  ASSERT_TRUE(RunUntil([] { return game::GameCore::GameData()->GetAllActivityCount() == 1; }));
  entrance->SetActivity(game::GameCore::GameData()->GetCertainActivityFromIndex(0));
  Run(1000);
  EXPECT_EQ(entrance->Stage(), Stage::InPeriod);
  EXPECT_TRUE(IconDrawn());
  EXPECT_FALSE(RewardShown());
  EXPECT_EQ(Timer(), game::Extension::ToTime(int64_t{99}, false, false));

  ShiftServerClock(98);
  Run(20);
  EXPECT_EQ(entrance->Stage(), Stage::InPeriod) << "one second left";
  ShiftServerClock(1);
  Run(20);
  EXPECT_EQ(entrance->Stage(), Stage::WaitForReward) << "ms of endAt are dropped";
  EXPECT_EQ(Timer(), "^text_preparing_result");
  EXPECT_TRUE(IconDrawn());
  ShiftServerClock(1);
  Run(20);
  EXPECT_EQ(Timer(), game::Extension::ToTime(int64_t{99}, false, false)) << "at the next second";

  ShiftServerClock(99);
  Run(20);
  EXPECT_EQ(entrance->Stage(), Stage::Reward);
  EXPECT_FALSE(IconDrawn());
  EXPECT_TRUE(RewardShown());
  EXPECT_TRUE(entrance->GetGameObject().ActiveSelf());

  ShiftServerClock(100);
  Run(20);
  EXPECT_FALSE(entrance->GetGameObject().ActiveSelf());
  EXPECT_EQ(entrance->CurrentActivity(), nullptr);
}

// The claim window is tested first: it opens at rewardStartAt even before endAt.
TEST_F(RouletteEventTest, AClaimWindowThatOpensBeforeTheRunsEndWins) {
  StartWithEvent(500, -1, 300);
  EXPECT_EQ(entrance->Stage(), Stage::Reward);
}

// A tap reads the leaderboard once, however often it is tapped meanwhile, and opens the page
// with the top three, the rows and the own row; the hint's seen mark is kept and the tap
// is logged with the tab it came from.
TEST_F(RouletteEventTest, ATapOpensTheLeaderboardWithTheTopPlacesRowsAndOwnRow) {
  StartWithEvent(3600, 7200, 10800);
  tabs->SwitchToTabPage(game::TabPageController::kSlotTab);
  Run(500);
  ServeBoard({{"Bob", 1234567}, {"Carol", 40}}, 12, 3);
  server.HoldBatches(true);
  game::FirebaseManager::ClearRecordedEvents();
  ASSERT_TRUE(entrance->HintShown()) << "never opened";
  ASSERT_TRUE(input.Tap(entrance->GetGameObject())) << input.LastError();
  entrance->m_button->onClick.Invoke();  // a second tap in the same frame, under the overlay
  Run(100);
  EXPECT_EQ(server.Count("GET /activities/7/leaderboards"), 1);
  EXPECT_TRUE(entrance->IsRequesting());
  EXPECT_FALSE(entrance->HintShown());
  EXPECT_EQ(game::PlayerDataController::GetData(game::ActivityEntranceButton::SeenKeyOf(kEvent)),
            1);
  EXPECT_EQ(Board(), nullptr);
  server.HoldBatches(false);
  ASSERT_TRUE(RunUntil([&] { return Board() != nullptr; }));
  Run(400);
  EXPECT_FALSE(entrance->IsRequesting());
  EXPECT_FALSE(controller->IsLoading());
  EXPECT_EQ(ButtonNames(), std::vector<std::string>{"MotherDay_Entrance_Slot"});

  game::RouletteLeaderboardUI* board = Board();
  EXPECT_EQ(Text(board->m_rankScores[0]), "Bob\n1,234,567");
  EXPECT_EQ(Text(board->m_rankScores[1]), "Carol\n40");
  EXPECT_TRUE(board->m_rankPortraits[1]->GetGameObject().GetParent()->ActiveSelf());
  EXPECT_FALSE(board->m_rankPortraits[2]->GetGameObject().GetParent()->ActiveSelf())
      << "no third place";
  ASSERT_EQ(board->m_loopScrollView->Rows().size(), 2u);
  EXPECT_EQ(board->m_loopScrollView->Rows()[0]->Rewards->size(), 2u) << "band 1";
  game::RouletteLeaderboard_LoopItem* mine = board->m_selfRank.Get();
  EXPECT_EQ(Text(mine->m_rankingText), "12");
  EXPECT_EQ(Text(mine->m_name), "Me");
  EXPECT_EQ(Text(mine->m_scoreText), "3");
  for (const auto& badge : mine->RewardBadges())
    EXPECT_FALSE(badge->GetGameObject().ActiveSelf()) << "rank 12 is in no band";
  EXPECT_TRUE(board->m_playGameButton->GetGameObject().ActiveSelf());
  EXPECT_FALSE(board->m_claimRewardButton->GetGameObject().ActiveSelf());
  EXPECT_EQ(Text(board->m_playGameText), "^event_roulette_more_spin")
      << "no wheel yet: the spins still to go";
  EXPECT_FALSE(board->m_playGameButton->interactable);
  ASSERT_TRUE(input.Tap(board->m_playGameButton->GetGameObject())) << input.LastError();
  Run(300);
  EXPECT_EQ(WheelPage(), nullptr) << "nothing to play";
}

// Rows show a medal for places 1 to 3 and the number from 4; no rank reads "-".
TEST_F(RouletteEventTest, RowsShowMedalsForTheFirstThreeAndNumbersBeyond) {
  struct Case {
    int32_t rank;
    std::string text;
    bool medal;
  };
  for (const Case& c : std::vector<Case>{
           {0, "-", false}, {1, "", true}, {3, "", true}, {4, "4", false}, {27, "27", false}}) {
    EXPECT_EQ(game::RouletteLeaderboard_LoopItem::RankText(c.rank), c.text) << c.rank;
  }
  StartWithEvent(3600, 7200, 10800);
  ServeBoard({{"A", 9}, {"B", 8}, {"C", 7}, {"D", 6}}, 0, 0);
  OpenBoard();
  Run(500);  // the medals' sprites arrive
  const auto rows = Board()
                        ->m_loopScrollView->GetGameObject()
                        .GetComponentsInChildren<game::RouletteLeaderboard_LoopItem>();
  ASSERT_GE(rows.size(), 4u);
  for (game::RouletteLeaderboard_LoopItem* row : rows) {
    const int32_t rank = row->Data()->Rank;
    EXPECT_EQ(row->m_rankIcons->ShownIndex(), rank);
    EXPECT_EQ(row->m_rankIcons->GetGameObject().GetComponent<ui::Image>()->IsEnabled(), rank <= 3)
        << rank;
  }
  EXPECT_EQ(Text(Board()->m_selfRank->m_rankingText), "-");
}

// The claim button by phase and by the own row: preparing, not taken part, no band, a band
// not yet claimed, a band claimed.
TEST_F(RouletteEventTest, TheClaimButtonReadsThePhaseAndTheOwnRow) {
  struct Case {
    const char* name;
    int64_t resultsIn;
    int32_t rank;
    bool taken;
    const char* text;
    bool interactable;
  };
  const std::vector<Case> cases = {
      {"preparing", 60, 2, false, "^text_preparing_result", false},
      {"not taken part", -10, 0, false, "^text_not_participate", false},
      {"no band", -10, 40, false, "^text_no_reward", false},
      {"to claim", -10, 2, false, "^text_get_reward", true},
      {"claimed", -10, 2, true, "^text_got", false},
  };
  StartMainScreen();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadEvent(-20, c.resultsIn, 3600);
    game::GameCore::GameData()->ClearRouletteRequestCDTime(kEvent);
    entrance->SetActivity(game::GameCore::GameData()->GetCertainActivityFromIndex(0));
    ServeBoard({{"A", 9}, {"B", 8}}, c.rank, c.rank > 0 ? 5 : 0, c.taken);
    OpenBoard();
    ASSERT_NE(Board(), nullptr);
    EXPECT_FALSE(Board()->m_playGameButton->GetGameObject().ActiveSelf());
    EXPECT_TRUE(Board()->m_claimRewardButton->GetGameObject().ActiveSelf());
    EXPECT_EQ(Text(Board()->m_claimText), c.text);
    EXPECT_EQ(Board()->m_claimRewardButton->interactable, c.interactable);
    Board()->OnClickClose();
    Run(500);
  }
}

// Two taps send one claim; the reward shows, the button reads claimed, and a reopening from
// the cache says the same without a new read.
TEST_F(RouletteEventTest, TheRankRewardIsClaimedOnceAndStaysClaimedOnReopening) {
  StartWithEvent(-20, -10, 3600);
  ServeBoard({{"A", 9}, {"Me", 8}}, 2, 8);
  OpenBoard();
  server.Hold("POST /activities/7/take_rewards");
  ASSERT_TRUE(input.Tap(Board()->m_claimRewardButton->GetGameObject())) << input.LastError();
  Board()->m_claimRewardButton->onClick.Invoke();  // again in the same frame, under the overlay
  Run(100);
  EXPECT_EQ(server.Count("POST /activities/7/take_rewards"), 1);
  server.Answer("POST /activities/7/take_rewards", 200,
                Json{{"exchangedItems",
                      {{{"id", 1}, {"name", "Coin"}, {"icon", "item_coin"}, {"amount", 5000000}}}},
                     {"changeItems", {{{"id", 1}, {"amount", 5001000}}}}}
                    .dump());
  ASSERT_TRUE(RunUntil([&] { return Alert() != nullptr; }));
  EXPECT_EQ(Text(Board()->m_claimText), "^text_got");
  EXPECT_FALSE(Board()->m_claimRewardButton->interactable);
  PressAlert();
  Board()->OnClickClose();
  Run(500);
  const int reads = server.Count("GET /activities/7/leaderboards");
  OpenBoard();
  EXPECT_EQ(server.Count("GET /activities/7/leaderboards"), reads) << "from the cache";
  EXPECT_EQ(Text(Board()->m_claimText), "^text_got");
  EXPECT_FALSE(Board()->m_claimRewardButton->interactable);
  EXPECT_EQ(server.Count("POST /activities/7/take_rewards"), 1);
}

// A failed claim shows nothing and keeps the button for another try.
TEST_F(RouletteEventTest, AFailedClaimKeepsTheButtonForAnotherTry) {
  StartWithEvent(-20, -10, 3600);
  ServeBoard({{"Me", 8}}, 1, 8);
  OpenBoard();
  server.OnJson("POST /activities/7/take_rewards", Json::object(), 500);
  ASSERT_TRUE(input.Tap(Board()->m_claimRewardButton->GetGameObject())) << input.LastError();
  Run(1500);
  EXPECT_EQ(Alert(), nullptr);
  EXPECT_FALSE(controller->IsLoading());
  EXPECT_EQ(Text(Board()->m_claimText), "^text_get_reward");
  server.OnJson("POST /activities/7/take_rewards",
                {{"exchangedItems", Json::array()}, {"changeItems", Json::array()}});
  ASSERT_TRUE(input.Tap(Board()->m_claimRewardButton->GetGameObject())) << input.LastError();
  ASSERT_TRUE(RunUntil([&] { return Text(Board()->m_claimText) == "^text_got"; }));
  EXPECT_EQ(server.Count("POST /activities/7/take_rewards"), 2);
}

// A leaderboard that cannot be read opens nothing and leaves the entrance ready.
TEST_F(RouletteEventTest, AFailedLeaderboardReadOpensNothingAndTheEntranceStaysReady) {
  StartWithEvent(3600, 7200, 10800);
  server.OnJson("GET /activities/7/user_points", Json::object(), 500);
  ASSERT_TRUE(input.Tap(entrance->GetGameObject())) << input.LastError();
  Run(500);
  EXPECT_EQ(Board(), nullptr);
  EXPECT_FALSE(entrance->IsRequesting());
  EXPECT_FALSE(controller->IsLoading());
  ServeBoard({{"A", 1}}, 1, 1);
  OpenBoard();
  EXPECT_NE(Board(), nullptr);
}

// The end of the run while the page is open brings the event-over popup once; the page
// below stops counting, and the popup's button closes every page.
TEST_F(RouletteEventTest, TheRunsEndOpensTheEventOverPopupOnceAndItsButtonClosesEverything) {
  StartWithEvent(30, 3600, 7200);
  ServeBoard({{"A", 1}}, 1, 1);
  OpenBoard();
  ASSERT_TRUE(input.Tap(Board()->m_infoBtn->GetGameObject())) << input.LastError();
  Run(400);
  ASSERT_TRUE(IsOpen(game::UIPageType::RouletteInfoUI));
  game::GameCore::UI()->CloseTopUI();
  Run(500);
  ShiftServerClock(31);
  Run(100);
  auto* popup = PageOf<game::RoulettePopupUI>(game::UIPageType::RoulettePopupUI);
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(Board()->InFocus());
  EXPECT_TRUE(Board()->GetGameObject().ActiveInHierarchy()) << "stays seen below";
  Run(2000);
  EXPECT_EQ(game::GameCore::UI()->OpenUITypes(),
            (std::vector<game::UIPageType>{game::UIPageType::RouletteLeaderboardUI,
                                           game::UIPageType::RoulettePopupUI}));
  Run(400);
  ASSERT_TRUE(input.Tap(popup->m_closeBtn->GetGameObject())) << input.LastError();
  Run(600);
  EXPECT_EQ(game::GameCore::UI()->OpenUICount(), 0);
}

// The rules: the free-wheel condition, the items by points (largest first) and their
// amounts worth the highest score, the last sign carrying the points; the page closes itself
// when the run ends.
TEST_F(RouletteEventTest, TheRulesPageListsItemsByTheirPointsAndClosesAtTheRunsEnd) {
  StartWithEvent(20, 3600, 7200);
  ServeBoard({{"A", 1}}, 1, 1);
  OpenBoard();
  ASSERT_TRUE(input.Tap(Board()->m_infoBtn->GetGameObject())) << input.LastError();
  ASSERT_TRUE(
      RunUntil([&] { return PageOf<game::RouletteInfoUI>(game::UIPageType::RouletteInfoUI); }));
  auto* info = PageOf<game::RouletteInfoUI>(game::UIPageType::RouletteInfoUI);
  // Before the countdown's next second: the time left shows from the opening.
  EXPECT_FALSE(Text(info->m_timer).empty());
  Run(400);
  EXPECT_EQ(Text(info->m_ruleInfo), "^event_roulette_rule_info");
  std::vector<std::string> icons;
  std::vector<std::string> amounts;
  for (const auto& badge : info->CollectItems()) {
    if (badge->GetGameObject().ActiveSelf()) {
      icons.push_back(badge->RequestedImageKey());
      amounts.push_back(badge->_itemAmount->GetText());
    }
  }
  EXPECT_EQ(icons,
            (std::vector<std::string>{"item_wheel_diamond", "item_wheel_gold", "item_wheel_free"}));
  EXPECT_EQ(amounts, (std::vector<std::string>{"1", "4", "8"}));
  std::vector<std::string> signs;
  for (const auto& sign : info->EqualSigns()) {
    if (sign->GetGameObject().ActiveSelf())
      signs.push_back(sign->GetText());
  }
  EXPECT_EQ(signs, (std::vector<std::string>{"=", "=", "=    ^event_roulette_score"}));
  EXPECT_EQ(Text(info->m_eventStatusText), "^text_time_left");
  ShiftServerClock(21);
  Run(600);
  EXPECT_FALSE(IsOpen(game::UIPageType::RouletteInfoUI));
}

}  // namespace
}  // namespace roulette
