#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets/AssetCatalogue.h"
#include "platform/assets/BuiltinResources.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TestRuntime.h"
#include "platform/render/sdl/SdlRenderer.h"
#include "platform/settings/Settings.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiSystem.h"
#include "src/framework/DailyLoginRewardArgs.h"
#include "src/framework/EventModule.h"
#include "src/framework/GameCore.h"
#include "src/framework/GameFramework.h"
#include "src/framework/I18N.h"
#include "src/framework/StyledText.h"
#include "src/framework/UIController.h"
#include "src/framework/ui/AlertPopup.h"
#include "src/framework/ui/PageTemplates.h"
#include "src/framework/ui/UIComponent.h"
#include "src/framework/ui/UIModule.h"
#include "src/network/CoinManager.h"
#include "src/network/EnergyManager.h"
#include "src/network/GameDataModule.h"
#include "src/network/NetworkModule.h"
#include "src/network/PlayerDataController.h"
#include "src/network/ShieldManager.h"
#include "src/slot/RewardTweenUI.h"
#include "src/slot/TopUIPanel.h"
#include "src/startup/FirebaseManager.h"
#include "src/startup/GameManager.h"
#include "src/tutorial/DailyLoginUI.h"
#include "src/tutorial/DailySignReward.h"
#include "src/tutorial/TargetGiftReward.h"
#include "src/tutorial/TargetPointBar.h"
#include "tests/framework/support/DevServerPlayScene.h"
#include "tests/network/support/DevServerConnection.h"
#include "tests/screens/ScreenChecks.h"

// The daily log-in page in the play scene against the fixture's devserver, whose clock the
// seven-day test moves on one day at a time (the other tests here do not depend on the day): the
// game's own modules, dialog stack, reward message and reward flights, tapped as a player taps
// them.
namespace game {
namespace {

constexpr int64_t kDayMs = 86'400'000;
constexpr int32_t kCoin = 1;
constexpr int32_t kEnergy = 2;

class DailyLoginDevServerTest : public testing_play::DevServerPlayScene {
 protected:
  DailyLoginDevServerTest() {
    BuildPlayScene();
    EXPECT_TRUE(ReadItems());
  }

  // The play scene's parts the page reaches: the controller, the top bar's counters, the
  // balance managers and the reward flights.
  void BuildPlayScene() {
    engine::GameObject& root = testing_play::BuildPlaySceneRoot(runtime, controller, top);
    manager = &root.CreateChild("GameManager").AddComponent<GameManager>();
    root.SetActive(true);
    runtime.StepFrames(1);
    top->Init();
    top->Resume();
  }

  void ShiftServerClock(int64_t offsetMs) {
    auto admin = server.Admin();
    EXPECT_EQ(admin.PostJson("/admin/clock", {{"offsetMs", offsetMs}}).status, 200);
  }

  // The start of a day: the daily record read again, as the next start of the game reads it.
  void ReadDaily() {
    const DailyLoginSchema* before = Model().DailyInfo().get();
    Model().SendDailyLogin(false);
    ASSERT_TRUE(Pace([&] { return Model().DailyInfo().get() != before; }));
  }

  DailyLoginUI* OpenPage() {
    GameCore::UI()->OpenUI(UIPageType::DailyLoginUI, {}, true, UIPauseMode::Hide);
    EXPECT_TRUE(Pace([] {
      auto* page = GameCore::UI()->GetUI(UIPageType::DailyLoginUI);
      return page != nullptr && page->GetGameObject().ActiveInHierarchy();
    }));
    runtime.Step(400);  // the opening animation
    return dynamic_cast<DailyLoginUI*>(GameCore::UI()->GetUI(UIPageType::DailyLoginUI));
  }
  void ClosePage(DailyLoginUI* page) {
    input.Tap(page->m_closeBtn->GetGameObject());
    ASSERT_TRUE(Pace([page] { return !page->GetGameObject().ActiveInHierarchy(); }));
  }

  AlertPopup* MessageBox() {
    auto* box = dynamic_cast<AlertPopup*>(GameCore::UI()->GetUI(UIPageType::AlertPopup));
    return box != nullptr && box->GetGameObject().ActiveInHierarchy() ? box : nullptr;
  }
  // Waits for the reward message, presses its button, and lets the page's animation end.
  void ConfirmReward(DailyLoginUI* page) {
    ASSERT_TRUE(Pace([this] { return MessageBox() != nullptr; })) << "no reward message";
    runtime.Step(400);
    input.Tap(MessageBox()->_confirmButton->GetGameObject());
    ASSERT_TRUE(Pace([this, page] {
      return MessageBox() == nullptr && !page->IsAnimating() &&
             !controller->_rewardTweenUI->IsPlaying();
    }));
  }

  GameManager* manager = nullptr;
};

TEST_F(DailyLoginDevServerTest, SevenDaysOfSigningOneDayAtATimeWithTheMilestoneGifts) {
  // What the devserver pays: day d's reward, and the milestones at 3 and 7 days.
  struct Day {
    int32_t id;
    int64_t amount;
  };
  const std::vector<std::vector<Day>> rewards = {{{kCoin, 50000}},
                                                 {{kEnergy, 10}},
                                                 {{kCoin, 100000}},
                                                 {{kEnergy, 20}},
                                                 {{kCoin, 200000}},
                                                 {{3, 1}},
                                                 {{kCoin, 500000}, {kEnergy, 50}}};
  for (int day = 0; day < 7; ++day) {
    SCOPED_TRACE("day " + std::to_string(day + 1));
    ShiftServerClock(day * kDayMs);
    ReadDaily();
    ASSERT_TRUE(Model().DailyInfo()->canSign);
    EXPECT_EQ(Model().DailyInfo()->lifeCycleSignCount, day);
    DailyLoginUI* page = nullptr;
    if (day == 0) {
      // The first day's page comes with the open-game pop-ups.
      manager->CheckOpenGamePopups();
      ASSERT_TRUE(Pace([&] {
        page = dynamic_cast<DailyLoginUI*>(GameCore::UI()->GetUI(UIPageType::DailyLoginUI));
        return page != nullptr && page->GetGameObject().ActiveInHierarchy();
      }));
      runtime.Step(400);
    } else {
      page = OpenPage();
    }
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->m_signButton->interactable);

    std::vector<int64_t> before;
    for (const Day& r : rewards[static_cast<size_t>(day)])
      before.push_back(ServerAmount(r.id));
    input.Tap(page->m_signButton->GetGameObject());
    ConfirmReward(page);
    for (size_t i = 0; i < rewards[static_cast<size_t>(day)].size(); ++i) {
      const Day& r = rewards[static_cast<size_t>(day)][i];
      EXPECT_EQ(Amount(r.id), before[i] + r.amount) << "item " << r.id << " on the page";
      EXPECT_EQ(ServerAmount(r.id), before[i] + r.amount) << "item " << r.id << " on the server";
    }
    EXPECT_EQ(PlayerDataController::CoinCount(), Amount(kCoin)) << "the top bar's balance";
    EXPECT_EQ(page->Tiles()[static_cast<size_t>(day)]->m_signIcon->GetGameObject().ActiveSelf(),
              true);
    EXPECT_FALSE(page->m_signButton->interactable);
    EXPECT_EQ(page->CurrentTargetDayCount(), day + 1);

    // A second sign the same day: the page takes no tap, and the server refuses one sent
    // anyway; nothing is credited and no message opens.
    const int64_t coins = ServerAmount(kCoin);
    input.Tap(page->m_signButton->GetGameObject());
    Model().SignTodayLogin();
    EXPECT_TRUE(controller->IsLoading()) << "sent";
    ASSERT_TRUE(Pace([this] { return !controller->IsLoading(); })) << "answered";
    EXPECT_EQ(MessageBox(), nullptr);
    EXPECT_EQ(ServerAmount(kCoin), coins);

    TargetPointBar& bar = *page->m_bar;
    if (day + 1 == 3) {
      // The milestone just reached is claimable; a failed claim leaves it so.
      EXPECT_EQ(bar.Gifts()[0]->Status(), PointStatus::ReachedPoint);
      EXPECT_EQ(bar.Gifts()[1]->Status(), PointStatus::NotReachPoint);
      runtime.Step(600);  // the claimable gift sparkles
      shots.InEachLanguage([&] {
        shots.Save("daily-login-claimable");
        shots.ExpectLabelsFit(page->GetGameObject(), 11);
      });
      server.AddFault({{"route", "/api/v1/daily/bonus/take_target"},
                       {"status", 500},
                       {"uid", me.uid},
                       {"count", 1}});
      const int64_t energy = ServerAmount(kEnergy);
      // The fault takes this claim, so the next one succeeding shows that this one was sent.
      ASSERT_TRUE(input.Tap(bar.Gifts()[0]->m_claimButton->GetGameObject()));
      ASSERT_TRUE(Pace([this] { return !controller->IsLoading(); }));
      runtime.Step(500);
      EXPECT_TRUE(Model().DailyInfo()->takeTargetIndexs.empty()) << "a failed claim is not taken";
      EXPECT_EQ(MessageBox(), nullptr);
      EXPECT_EQ(bar.Gifts()[0]->Status(), PointStatus::ReachedPoint);
      input.Tap(bar.Gifts()[0]->m_claimButton->GetGameObject());
      ConfirmReward(page);
      EXPECT_EQ(Amount(kEnergy), energy + 15);
      EXPECT_EQ(ServerAmount(kEnergy), energy + 15);
      EXPECT_EQ(bar.Gifts()[0]->Status(), PointStatus::Got);
      EXPECT_FALSE(bar.Gifts()[0]->m_claimButton->interactable) << "a gift is claimed once";
    }
    if (day + 1 == 7) {
      EXPECT_EQ(bar.Gifts()[1]->Status(), PointStatus::ReachedPoint);
      const int64_t coinsBefore = ServerAmount(kCoin);
      input.Tap(bar.Gifts()[1]->m_claimButton->GetGameObject());
      ASSERT_TRUE(Pace([this] { return MessageBox() != nullptr; }));
      // The gift shows claimable until its animation; a press meanwhile sends nothing.
      ASSERT_EQ(bar.Gifts()[1]->Status(), PointStatus::ReachedPoint);
      bar.Gifts()[1]->m_claimButton->onClick.Invoke();
      EXPECT_FALSE(controller->IsLoading()) << "a second claim was sent";
      ConfirmReward(page);
      EXPECT_EQ(ServerAmount(kCoin), coinsBefore + 300000);
      EXPECT_EQ(bar.Gifts()[1]->Status(), PointStatus::Got);
      EXPECT_EQ(bar.Gifts()[2]->Status(), PointStatus::NotReachPoint);
    }
    ClosePage(page);
  }
  // Signed today: the open-game pop-ups leave the page closed.
  manager->CheckOpenGamePopups();
  runtime.Step(1000);
  EXPECT_FALSE(
      GameCore::UI()->GetUI(UIPageType::DailyLoginUI)->GetGameObject().ActiveInHierarchy());
  // The page reopened the same day still shows every sign and claim.
  DailyLoginUI* page = OpenPage();
  EXPECT_EQ(page->m_bar->Gifts()[0]->Status(), PointStatus::Got);
  EXPECT_EQ(page->m_bar->Gifts()[1]->Status(), PointStatus::Got);
  for (size_t d = 0; d < 7; ++d)
    EXPECT_TRUE(page->Tiles()[d]->m_signIcon->GetGameObject().ActiveSelf()) << d;
  shots.InEachLanguage([&] {
    shots.Save("daily-login-signed");
    shots.ExpectLabelsFit(page->GetGameObject(), 11);
  });
  ShiftServerClock(0);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST_F(DailyLoginDevServerTest, TheEntranceShowsOnceTheRecordIsInAndOpensThePage) {
  engine::GameObject& main = *engine::GameObject::Find("Main");
  engine::GameObject& before =
      engine::Instantiate(PageTemplates::Get("UI/Parts/DailyLoginEntrance"), main);
  EXPECT_FALSE(before.ActiveSelf()) << "no daily record yet";
  ReadDaily();
  engine::GameObject& entrance =
      engine::Instantiate(PageTemplates::Get("UI/Parts/DailyLoginEntrance"), main);
  ASSERT_TRUE(entrance.ActiveSelf());
  FirebaseManager::ClearRecordedEvents();
  input.Tap(entrance);
  ASSERT_TRUE(Pace([] {
    auto* page = GameCore::UI()->GetUI(UIPageType::DailyLoginUI);
    return page != nullptr && page->GetGameObject().ActiveInHierarchy();
  }));
  ASSERT_FALSE(FirebaseManager::RecordedEvents().empty());
  EXPECT_EQ(FirebaseManager::RecordedEvents().front().parameters.front().second,
            "DailyBonus_Entrance");
}

}  // namespace
}  // namespace game

namespace game {
namespace {

void RaiseReward(bool isDaily, int32_t index, int32_t id, int64_t newAmount) {
  ItemSchema item;
  item.id = id;
  item.amount = 1;
  ChangeItemSchema change;
  change.id = id;
  change.amount = newAmount;
  GameCore::Event()->Invoke(
      EventType::OnTakeDailyRewards,
      DailyLoginRewardArgs(isDaily, index, std::make_shared<std::vector<ItemSchema>>(1, item),
                           std::make_shared<std::vector<ChangeItemSchema>>(1, change)));
}

TEST_F(DailyLoginDevServerTest, AnAnimationOvertakenOrClosedStillAppliesEveryNewAmount) {
  ReadDaily();
  DailyLoginUI* page = OpenPage();
  ASSERT_NE(page, nullptr);
  RaiseReward(true, -1, kCoin, 4'000'000);
  runtime.Step(100);
  EXPECT_TRUE(page->IsAnimating());
  EXPECT_TRUE(page->m_animationBlock->GetGameObject().ActiveSelf()) << "input blocked";
  EXPECT_NE(Amount(kCoin), 4'000'000) << "not before its icon lands";
  // A milestone reward right after: the sign's animation goes, its amount stays.
  RaiseReward(false, 0, kEnergy, 77);
  EXPECT_EQ(Amount(kCoin), 4'000'000);
  EXPECT_TRUE(page->IsAnimating());
  EXPECT_TRUE(page->m_animationBlock->GetGameObject().ActiveSelf()) << "still blocked";
  // The close button is under the block; the page framework closes it in the middle: the
  // rest is applied, and the next opening is not blocked.
  input.Tap(page->m_closeBtn->GetGameObject());
  runtime.Step(500);
  EXPECT_TRUE(page->GetGameObject().ActiveInHierarchy()) << "a tap under the block closes nothing";
  page->CloseUI();
  ASSERT_TRUE(Pace([page] { return !page->GetGameObject().ActiveInHierarchy(); }));
  EXPECT_EQ(Amount(kEnergy), 77);
  page = OpenPage();
  EXPECT_FALSE(page->IsAnimating());
  EXPECT_FALSE(page->m_animationBlock->GetGameObject().ActiveSelf());
  // A whole milestone animation: the block goes when it completes, and the amount applies
  // when its icon lands, behind the flights still queued from before.
  RaiseReward(false, 0, kEnergy, 78);
  ASSERT_TRUE(Pace([page] { return !page->IsAnimating(); }));
  EXPECT_FALSE(page->m_animationBlock->GetGameObject().ActiveSelf());
  ASSERT_TRUE(Pace([this] { return !controller->_rewardTweenUI->IsPlaying(); }));
  EXPECT_EQ(Amount(kEnergy), 78);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST_F(DailyLoginDevServerTest, AtTheLastMilestoneASignPlaysStampAndFlightButNotTheCounter) {
  // Three of the four milestones taken and the count at the last one (30 days).
  server.GameAdmin("set-daily", {{"uid", me.uid},
                                 {"cycleCount", 2},
                                 {"targetCount", 30},
                                 {"taken", {0, 1, 2}},
                                 {"signedToday", false}});
  ReadDaily();
  ASSERT_EQ(Model().DailyInfo()->targetCount, 30);
  DailyLoginUI* page = OpenPage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->m_bar->Gifts()[3]->Status(), PointStatus::ReachedPoint);
  input.Tap(page->m_signButton->GetGameObject());
  ASSERT_TRUE(Pace([this] { return MessageBox() != nullptr; }));
  runtime.Step(400);
  ui::RectTransform& counter = ui::RectOf(page->m_currentTargetDay->GetGameObject());
  input.Tap(MessageBox()->_confirmButton->GetGameObject());
  ASSERT_TRUE(page->IsAnimating());
  int ms = 0;
  bool counterStill = true;
  while (page->IsAnimating() && ms < 10000) {
    runtime.Frame(10);
    ms += 10;
    counterStill = counterStill && counter.GetLocalScale().x == 1.0f &&
                   page->m_bar->m_fillBar->GetFillAmount() == 1.0f &&
                   page->m_currentTargetDay->GetText() == "30";
  }
  EXPECT_TRUE(counterStill) << "no punch and no fill at the last milestone";
  // 0.5 s, the 1 s stamp, the 3 s flight, and the 0.2 s rebuild for the milestone the count is
  // on; no 1 s counter step.
  EXPECT_NEAR(ms, 4700, 60);
  EXPECT_TRUE(page->Tiles()[2]->m_signIcon->GetGameObject().ActiveSelf());
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The reward message over the page: however the player (or the game) leaves it, the signed
// day's reward ends up in the balances the client holds, equal to the server's, without
// waiting for the next read.
TEST_F(DailyLoginDevServerTest, ARewardMessageLeftAnyWayStillBringsTheBalancesToTheServers) {
  enum class Leave { TapTheCloseButton, PressBack, PageClosedByTheGame };
  struct Case {
    const char* name;
    Leave leave;
  };
  const std::vector<Case> cases = {
      {"the page's X tapped while the message is up", Leave::TapTheCloseButton},
      {"the back key pressed on the message", Leave::PressBack},
      {"the page closed by the game under the message", Leave::PageClosedByTheGame},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Today made signable again (the clock is the seven-day test's, which may run beside).
    server.GameAdmin("set-daily", {{"uid", me.uid}, {"signedToday", false}});
    ReadDaily();
    ASSERT_TRUE(Model().DailyInfo()->canSign);
    DailyLoginUI* page = OpenPage();
    ASSERT_NE(page, nullptr);
    input.Tap(page->m_signButton->GetGameObject());
    ASSERT_TRUE(Pace([this] { return MessageBox() != nullptr; })) << "no reward message";
    runtime.Step(400);
    switch (c.leave) {
      case Leave::TapTheCloseButton:
        // The message is modal: the X beside it takes no tap until it is answered.
        EXPECT_FALSE(input.Tap(page->m_closeBtn->GetGameObject())) << input.LastError();
        runtime.Step(500);
        EXPECT_TRUE(page->GetGameObject().ActiveInHierarchy());
        input.Tap(MessageBox()->_confirmButton->GetGameObject());
        break;
      case Leave::PressBack:
        // The back key answers the message, as its only button would.
        GameCore::UI()->PressBackOnTopUI();
        break;
      case Leave::PageClosedByTheGame:
        page->CloseUI();
        ASSERT_TRUE(Pace([page] { return !page->GetGameObject().ActiveInHierarchy(); }));
        ASSERT_NE(MessageBox(), nullptr);
        input.Tap(MessageBox()->_confirmButton->GetGameObject());
        break;
    }
    ASSERT_TRUE(Pace([this, page] {
      return MessageBox() == nullptr && !page->IsAnimating() &&
             !controller->_rewardTweenUI->IsPlaying();
    }));
    if (page->GetGameObject().ActiveInHierarchy())
      ClosePage(page);
    const int64_t coins = Amount(kCoin);
    const int64_t energy = Amount(kEnergy);
    EXPECT_EQ(coins, ServerAmount(kCoin));
    EXPECT_EQ(energy, ServerAmount(kEnergy));
    EXPECT_EQ(PlayerDataController::CoinCount(), coins) << "the top bar's coins";
  }
}

}  // namespace
}  // namespace game
