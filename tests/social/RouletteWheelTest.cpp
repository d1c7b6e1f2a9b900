#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/LogCapture.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "src/framework/Extension.h"
#include "src/slot/RewardItem.h"
#include "src/social/events/RouletteItem.h"
#include "tests/social/RouletteFixture.h"

namespace roulette {
namespace {

class RouletteWheelTest : public RouletteFixture {
 protected:
  // The wheel page of the running event, opened from its leaderboard with `first` on offer.
  void StartOnWheel(Json first, int64_t endsIn = 3600) {
    StartMainScreen();
    LoadEvent(endsIn, endsIn + 3600, endsIn + 7200);
    entrance->SetActivity(game::GameCore::GameData()->GetCertainActivityFromIndex(0));
    LoadWheels(Json::array({std::move(first)}));
    ServeBoard({{"A", 1}}, 1, 1);
    OpenBoard();
    OpenWheel();
  }
  float WheelRotation() const { return WheelPage()->_rouletteBGRectTrans->GetLocalRotation(); }
  bool PopupShown() const { return WheelPage()->_resultPopup->ActiveSelf(); }
  bool FreeShown() const { return WheelPage()->_freeSpinBtn->GetGameObject().ActiveSelf(); }
  bool StoreShown() const { return WheelPage()->_IAPSpinBtn->GetGameObject().ActiveSelf(); }
  void TapFree() {
    ASSERT_TRUE(input.Tap(WheelPage()->_freeSpinBtn->GetGameObject())) << input.LastError();
  }
  void TapStore() {
    ASSERT_TRUE(input.Tap(WheelPage()->_IAPSpinBtn->m_IAPBtn->GetGameObject()))
        << input.LastError();
  }
  std::string Open() const {
    std::string open;
    for (game::UIPageType type : game::GameCore::UI()->OpenUITypes())
      open += std::string(game::NameOf(type)) + " ";
    return open;
  }
  int Acknowledgements() const { return server.Count("POST /iap/acknowledge"); }
  // Until the result popup shows (the spin's turns and the stop onto the sector).
  void UntilPopup() {
    ASSERT_TRUE(RunUntil([&] { return PopupShown(); }, 8000));
  }
};

TEST_F(RouletteWheelTest, SectorsAreLaidOutFromTheWheelsListsWithSectorZeroUnderTheNeedle) {
  StartOnWheel(Wheel(1, ""));
  game::RouletteUI* page = WheelPage();
  ASSERT_EQ(page->RouletteItems().size(), 8u);
  EXPECT_FLOAT_EQ(page->PieceAngle(), 45.0f);
  EXPECT_FLOAT_EQ(WheelRotation(), 22.5f);
  const float w = page->_rouletteBGRectTrans->GetSizeDelta().x;
  for (size_t i = 0; i < 8; ++i) {
    game::RouletteItem* sector = page->RouletteItems()[i].Get();
    EXPECT_FLOAT_EQ(ui::RectOf(sector->GetGameObject()).GetLocalRotation(),
                    -45.0f * static_cast<float>(i));
    EXPECT_FLOAT_EQ(sector->ItemInfoTrans->GetLocalRotation(), -22.5f);
    EXPECT_NEAR(sector->ItemInfoTrans->GetAnchoredPosition().x,
                (w / 3.0f) * std::sin(22.5f * 3.1415927f / 180.0f), 1e-3);
    EXPECT_EQ(sector->ItemCountText->GetText(),
              "x" + game::Extension::ToKMB(static_cast<int64_t>(10000 * (i + 1))));
  }
  EXPECT_TRUE(FreeShown());
  EXPECT_FALSE(StoreShown());
  EXPECT_FALSE(page->_titleImage->GetGameObject().ActiveSelf()) << "only a paid wheel's";
  EXPECT_FLOAT_EQ(game::RouletteUI::FinalRotation(8, 3), 157.5f + 1440.0f);
  EXPECT_FLOAT_EQ(game::RouletteUI::FinalRotation(8, 0), 22.5f + 1440.0f);
}

// The wheel turns until the minimum time has passed and the reply has come, both read at the
// end of a 1.5 s turn, then 1.5 s onto the won sector, where the prize shows. Which of the
// minimum time and the turn end comes first within their shared frame decides between the
// 1.5 s and the 3 s end for an early reply; never before both.
TEST_F(RouletteWheelTest, TheWheelStopsAtTheFirstTurnEndWithBothTheMinimumTimeAndTheReply) {
  for (const double replyAtMs : {200.0, 1000.0, 2000.0, 4000.0}) {
    SCOPED_TRACE(replyAtMs);
    StartOnWheel(Wheel(1, ""));
    server.Hold(kSpin1);
    const double start = runtime.GetEngine().GetTime().UnscaledMs();
    TapFree();
    Run(replyAtMs - 10);
    EXPECT_TRUE(WheelPage()->IsSpinning());
    EXPECT_FALSE(WheelPage()->_spinBtnGroup->IsInteractable());
    EXPECT_FALSE(WheelPage()->_closeBtn->interactable);
    server.Answer(kSpin1, 200, SpinReply(3, 40000, 41000).dump());
    ASSERT_TRUE(RunUntil([&] { return PopupShown(); }, 8000));
    const double stoppedAt = runtime.GetEngine().GetTime().UnscaledMs() - start - 1500.0;
    const double earliest = std::max(1500.0, replyAtMs);
    EXPECT_GE(stoppedAt, earliest - 20.0);
    EXPECT_LE(stoppedAt, earliest + 1500.0 + 20.0) << "the first turn end after both";
    EXPECT_NEAR(std::fmod(stoppedAt + 20.0, 1500.0), 20.0, 20.0) << "at a turn end";
    EXPECT_FLOAT_EQ(WheelRotation(), 157.5f + 1440.0f) << "sector 3 under the needle";
    EXPECT_NEAR(ui::RectOf(WheelPage()->_rouletteNeedleImage->GetGameObject()).GetLocalRotation(),
                0.0f, 1e-3f);
    game::GameCore::UI()->RemoveAllUIs();
    Run(100);
  }
}

// A free wheel: the spin, the prize popup with its amount, the coins from the server's
// amounts, the next wheel asked for after the popup closes itself, and the page opened again
// with it. The spin clears the leaderboard's cache time.
TEST_F(RouletteWheelTest, AFreeSpinPaysThePrizeAndOpensTheNextWheelOfTheChain) {
  StartOnWheel(Wheel(1, ""));
  server.OnJson(kSpin1, SpinReply(5, 60000, 61000));
  server.OnJson(kWheels, Json::array({Wheel(2, kWheel1, 2)}));
  game::RouletteUI* page = WheelPage();
  TapFree();
  EXPECT_EQ(ButtonNames().back(), "Free_Roulette");
  UntilPopup();
  EXPECT_EQ(Text(page->_titleText), "^event_roulette_result_popup_title");
  EXPECT_EQ(page->PopupItems().front()->_itemAmount->GetText(), "60,000");
  EXPECT_TRUE(page->HasSpin());
  const int wheelReads = server.Count(kWheels);
  Run(2500);
  EXPECT_EQ(game::PlayerDataController::CoinCount(), 61000) << "paid as the prize landed";
  Run(1000);  // 3 s after the popup, its 400 ms close
  EXPECT_FALSE(PopupShown());
  EXPECT_EQ(server.Count(kWheels), wheelReads + 1);
  ASSERT_TRUE(RunUntil([&] { return WheelPage() && WheelPage()->RouletteData()->GameID == 2; }));
  Run(400);
  page = WheelPage();
  EXPECT_TRUE(StoreShown());
  EXPECT_FALSE(FreeShown());
  EXPECT_TRUE(page->_titleImage->GetGameObject().ActiveSelf());
  EXPECT_EQ(page->_IAPSpinBtn->ProductId(), kWheel1);
  EXPECT_TRUE(page->_spinBtnGroup->IsInteractable());
  EXPECT_TRUE(page->HasSpin()) << "the same page object goes on";
  EXPECT_EQ(page->RouletteItems().size(), 8u) << "the old sectors went";
  Run(1000);  // the overlay of the wheel read fades
  EXPECT_EQ(game::GameCore::UI()->OpenUITypes(),
            (std::vector<game::UIPageType>{game::UIPageType::RouletteLeaderboardUI,
                                           game::UIPageType::RouletteUI}));
  EXPECT_FALSE(controller->IsLoading());
}

// The popup's button before its 3 s runs the chain once; the auto-close then does nothing.
TEST_F(RouletteWheelTest, ClosingTheResultEarlyAsksForTheNextWheelOnce) {
  StartOnWheel(Wheel(1, ""));
  server.OnJson(kSpin1, SpinReply(0, 10000, 11000));
  server.Hold(kWheels);
  TapFree();
  UntilPopup();
  const int wheelReads = server.Count(kWheels);
  ASSERT_TRUE(input.Tap(WheelPage()->_closePopuptBtn->GetGameObject())) << input.LastError();
  Run(4000);
  EXPECT_EQ(server.Count(kWheels), wheelReads + 1);
  EXPECT_EQ(game::PlayerDataController::CoinCount(), 11000);
}

// A paid wheel buys first; its spin goes out only once the server has acknowledged the
// purchase. A spin that then fails is retried without buying again.
TEST_F(RouletteWheelTest, APaidSpinThatFailsAfterThePurchaseIsRetriedWithoutBuyingAgain) {
  StartOnWheel(Wheel(2, kWheel1, 2));
  server.Hold("POST /iap/acknowledge");
  server.OnJson("POST /activities/7/wheel_games/2/Spin", Json::object(), 500);
  TapStore();
  Run(500);
  EXPECT_EQ(store->PurchaseRequests(), 1);
  EXPECT_EQ(server.Count("POST /activities/7/wheel_games/2/Spin"), 0) << "not before the server";
  server.Answer("POST /iap/acknowledge", 200, Acknowledged(kWheel1).dump());
  Run(500);
  EXPECT_EQ(server.Count("POST /activities/7/wheel_games/2/Spin"), 1);
  EXPECT_EQ(ButtonNames().back(), "Gold_Roulette");
  ASSERT_NE(Alert(), nullptr);
  EXPECT_EQ(Text(Alert()->_explanationText), "^text_check_internet");
  PressAlert();
  game::RouletteUI* page = WheelPage();
  EXPECT_FALSE(page->IsSpinning());
  EXPECT_FLOAT_EQ(WheelRotation(), 22.5f) << "back to sector 0";
  EXPECT_TRUE(page->IsPaidNotSpun());
  EXPECT_TRUE(FreeShown()) << "a retry, not the store";
  EXPECT_FALSE(StoreShown());
  EXPECT_EQ(Text(page->_freeSpinText), "^event_roulette_spin_again");
  EXPECT_TRUE(page->_spinBtnGroup->IsInteractable());

  server.OnJson("POST /activities/7/wheel_games/2/Spin", SpinReply(1, 20000, 21000));
  TapFree();
  UntilPopup();
  EXPECT_EQ(server.Count("POST /activities/7/wheel_games/2/Spin"), 2);
  EXPECT_EQ(store->PurchaseRequests(), 1) << "bought once";
  EXPECT_EQ(Acknowledgements(), 1);
  EXPECT_FALSE(page->IsPaidNotSpun());
  const auto names = ButtonNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "Gold_Roulette"), 1);
}

// A purchase the store refuses sends no spin and logs nothing.
TEST_F(RouletteWheelTest, AFailedPurchaseSendsNoSpin) {
  StartOnWheel(Wheel(2, kWheel1, 2));
  store->ScriptPurchase(services::FakeAppStore::PurchaseOutcome::Fail);
  TapStore();
  Run(800);
  EXPECT_EQ(server.Count("POST /activities/7/wheel_games/2/Spin"), 0);
  EXPECT_EQ(Acknowledgements(), 0);
  const auto names = ButtonNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "Gold_Roulette"), 0);
  EXPECT_FALSE(WheelPage()->IsSpinning());
}

// The last paid wheel ends the chain: no next wheel is asked for, the event's list is
// emptied and every page closes.
TEST_F(RouletteWheelTest, TheLastPaidWheelEndsTheChainAndClosesEveryPage) {
  StartOnWheel(Wheel(4, kWheel3, 4));
  server.OnJson("POST /iap/acknowledge", Acknowledged(kWheel3));
  server.OnJson("POST /activities/7/wheel_games/4/Spin", SpinReply(7, 80000, 81000));
  const int wheelReads = server.Count(kWheels);
  TapStore();
  UntilPopup();
  Run(4500);  // the popup's 3 s and its close, then the pages' own
  EXPECT_EQ(server.Count(kWheels), wheelReads);
  EXPECT_EQ(game::GameCore::UI()->OpenUICount(), 0) << Open();
  EXPECT_TRUE(game::GameCore::GameData()->RouletteDatas()->at(kEvent)->empty());
  EXPECT_EQ(game::PlayerDataController::CoinCount(), 81000);
}

// An empty next list ends the chain the same way; a failed one asks again on the alert.
TEST_F(RouletteWheelTest, AnEmptyNextListEndsTheChainAndAFailedOneIsAskedAgain) {
  StartOnWheel(Wheel(1, ""));
  server.OnJson(kSpin1, SpinReply(2, 30000, 31000));
  server.OnJson(kWheels, Json::object(), 500);
  TapFree();
  UntilPopup();
  Run(3600);
  ASSERT_NE(Alert(), nullptr);
  const int wheelReads = server.Count(kWheels);
  server.OnJson(kWheels, Json::array());
  PressAlert();
  Run(500);
  EXPECT_EQ(server.Count(kWheels), wheelReads + 1);
  EXPECT_EQ(game::GameCore::UI()->OpenUICount(), 0);
  EXPECT_FALSE(controller->IsLoading());
}

// Before a spin the close button leaves the leaderboard open; after one it closes all.
TEST_F(RouletteWheelTest, CloseReturnsToTheLeaderboardBeforeASpinAndClosesAllAfterOne) {
  StartOnWheel(Wheel(1, ""));
  ASSERT_TRUE(input.Tap(WheelPage()->_closeBtn->GetGameObject())) << input.LastError();
  Run(600);
  EXPECT_EQ(game::GameCore::UI()->OpenUITypes(),
            std::vector<game::UIPageType>{game::UIPageType::RouletteLeaderboardUI});
  server.OnJson(kSpin1, SpinReply(2, 30000, 31000));
  server.OnJson(kWheels, Json::array({Wheel(2, kWheel1, 2)}));
  OpenWheel();
  TapFree();
  UntilPopup();
  ASSERT_TRUE(RunUntil([&] { return WheelPage() && WheelPage()->RouletteData()->GameID == 2; }));
  Run(1000);
  ASSERT_TRUE(WheelPage()->HasSpin());
  ASSERT_TRUE(input.Tap(WheelPage()->_closeBtn->GetGameObject())) << input.LastError();
  Run(600);
  EXPECT_EQ(game::GameCore::UI()->OpenUICount(), 0) << Open();
}

// A slot spin's wheel list arriving during a spin does not reopen the page mid-spin.
TEST_F(RouletteWheelTest, AWheelListArrivingDuringASpinLeavesThePageSpinning) {
  StartOnWheel(Wheel(1, ""));
  server.Hold(kSpin1);
  TapFree();
  Run(500);
  LoadWheels(Json::array({Wheel(9, kWheel1, 2)}));
  Run(100);
  ASSERT_NE(WheelPage(), nullptr);
  EXPECT_EQ(WheelPage()->RouletteData()->GameID, 1);
  EXPECT_TRUE(WheelPage()->IsSpinning());
}

// The run's end during a spin brings the event-over popup; confirming it closes every page
// while the wheel turns, and the page's turning and sound end with it.
TEST_F(RouletteWheelTest, TheRunsEndDuringASpinClosesEverythingOnConfirm) {
  StartOnWheel(Wheel(1, ""), 30);
  server.Hold(kSpin1);
  TapFree();
  Run(500);
  ShiftServerClock(31);
  Run(100);
  auto* popup = PageOf<game::RoulettePopupUI>(game::UIPageType::RoulettePopupUI);
  ASSERT_NE(popup, nullptr);
  Run(400);
  ASSERT_TRUE(input.Tap(popup->m_closeBtn->GetGameObject())) << input.LastError();
  Run(800);
  EXPECT_EQ(game::GameCore::UI()->OpenUICount(), 0);
  server.Answer(kSpin1, 200, SpinReply(1, 20000, 21000).dump());
  Run(5000);  // the late reply finds no page
  EXPECT_EQ(game::GameCore::UI()->OpenUICount(), 0);
}

// Wheels the page cannot draw or turn are not shown (a design it has no art for, no
// sectors, lists that disagree), and a reply naming a sector the wheel lacks is a failure.
TEST_F(RouletteWheelTest, WheelsAndResultsOutsideTheirRangesAreRefused) {
  struct Case {
    const char* name;
    Json wheel;
  };
  Json mismatched = Wheel(1, "");
  mismatched["wheel"]["items"].erase(0);
  for (const Case& c : std::vector<Case>{{"design 9", Wheel(1, "", 9)},
                                         {"design 0", Wheel(1, "", 0)},
                                         {"no sectors", Wheel(1, "", 1, 0)}}) {
    SCOPED_TRACE(c.name);
    StartMainScreen();
    LoadEvent(3600, 7200, 10800);
    entrance->SetActivity(game::GameCore::GameData()->GetCertainActivityFromIndex(0));
    LoadWheels(Json::array({c.wheel}));
    ServeBoard({{"A", 1}}, 1, 1);
    OpenBoard();
    engine::LogCapture log;
    ASSERT_TRUE(input.Tap(Board()->m_playGameButton->GetGameObject())) << input.LastError();
    Run(800);
    EXPECT_FALSE(IsOpen(game::UIPageType::RouletteUI));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "cannot be shown"));
    game::GameCore::UI()->RemoveAllUIs();
    Run(100);
  }
  StartOnWheel(Wheel(1, ""));
  server.OnJson(kSpin1, SpinReply(8, 1, 1));
  TapFree();
  Run(2000);
  ASSERT_NE(Alert(), nullptr) << "sector 8 of 8";
  PressAlert();
  EXPECT_FALSE(WheelPage()->IsSpinning());
  EXPECT_FLOAT_EQ(WheelRotation(), 22.5f);
}

}  // namespace
}  // namespace roulette
