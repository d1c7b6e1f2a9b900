/*
 * Checks how the daily log-in page turns a record into rows of day tiles, milestone gifts along a
 * bar, and the state of the sign button. The fixture builds a new page under a bare canvas for
 * each test. Tests make a record with Record and hand it to CreateUI, to the bar directly, or to
 * the milestone lookup, then read back the resulting tiles, rows and gifts. Animations advance
 * when a test steps the runtime by milliseconds. Recorded analytics events are shared between
 * tests, so the fixture clears them before and after each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/assets/BuiltinResources.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/LogCapture.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TestRuntime.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TestInput.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiSystem.h"
#include "src/framework/GameFramework.h"
#include "src/framework/StringKeyCode.h"
#include "src/framework/StyledText.h"
#include "src/framework/ui/PageTemplates.h"
#include "src/startup/FirebaseManager.h"
#include "src/tutorial/DailyLoginUI.h"
#include "src/tutorial/DailySignReward.h"
#include "src/tutorial/TargetGiftReward.h"
#include "src/tutorial/TargetPointBar.h"

// The daily log-in page and its milestone bar built from their templates, filled from a
// daily record written here: no server, no dialog stack.
namespace game {
namespace {

// Nothing here checks that the arguments agree, so a test can state any mix of signed days, count
// and milestones. Entries of taken are positions in milestones, not milestone values: with
// milestones {3, 7, 15, 5}, a taken list of {0, 3} marks 3 and 5 as claimed.
DailyLoginSchema Record(int32_t days, int32_t signedDays, bool canSign,
                        std::vector<int32_t> milestones, int32_t count,
                        std::vector<int32_t> taken = {}) {
  DailyLoginSchema info;
  for (int32_t d = 0; d < days; ++d) {
    DayBonusSchema day;
    day.icon = "daily_coin_s";
    ItemSchema item;
    item.id = 1;
    item.amount = 1000 * (d + 1);
    day.exchangedItems.push_back(item);
    info.dayBonus.push_back(day);
  }
  for (int32_t m : milestones) {
    TargetBonusSchema target;
    target.targetCount = m;
    target.icon = "gift_small";
    info.targetBonus.push_back(target);
  }
  info.lifeCycleSignCount = signedDays;
  info.canSign = canSign;
  info.targetCount = count;
  info.takeTargetIndexs = std::move(taken);
  return info;
}

class DailyLoginPageTest : public ::testing::Test {
 protected:
  // The members are already constructed when this body runs, so the UI and tween systems exist
  // before the page does. The order inside matters too: the framework is reset first, templates
  // are registered before Get asks for one, and the canvas is in place before the page is
  // instantiated under it.
  DailyLoginPageTest() {
    GameFramework::ResetForTests();
    FirebaseManager::ClearRecordedEvents();
    PageTemplates::RegisterDefaults(assets::BuiltinResources::Current(), "UI");
    engine::Scene& scene = runtime.GetEngine().Scenes().CreateScene("Game");
    engine::GameObject& canvas = scene.CreateGameObject("Canvas");
    ui::RectOf(canvas);
    canvas.AddComponent<ui::Canvas>();
    engine::LogCapture quiet;  // a page made outside a dialog stack says so
    engine::GameObject& object = engine::Instantiate(PageTemplates::Get("UI/DailyLoginUI"), canvas);
    object.SetActive(true);
    page = object.GetComponent<DailyLoginUI>();
    bar = page->m_bar.Get();
    runtime.StepFrames(1);
  }
  ~DailyLoginPageTest() override { FirebaseManager::ClearRecordedEvents(); }

  // The bar's usable length becomes `usable`.
  void SetUsableLength(float usable) {
    // The bar counts its reference width less one gift width as usable, so the gift's width is
    // added back here. Passing 300 makes TotalWidth report 300 whatever the template's gift size.
    const float gift = bar->m_rewardGiftTemplate->Width();
    bar->m_widthReference->SetSizeDelta({usable + gift, 80.0f});
  }
  static std::string KeyOf(ui::TextLabel* label) {
    // Both the component and its key list are checked before front() is called, so a label without
    // a key fails the caller's comparison instead of crashing the test.
    auto* keys = label->GetGameObject().GetComponent<StringKeyCode>();
    return keys != nullptr && !keys->m_stringKey.empty() ? keys->m_stringKey.front() : "";
  }
  // The index is not checked; the bar must have been set up with more than i gifts first.
  float GiftX(size_t i) const {
    return ui::RectOf(bar->Gifts()[i]->GetGameObject()).GetAnchoredPosition().x;
  }

  // Declared first because the three systems below are constructed from it; it is therefore also
  // destroyed after them.
  engine::TestRuntime runtime;
  ui::UiSystem uiSystem{runtime.GetEngine()};
  tween::TweenManager tweens{runtime.GetEngine()};
  ui::TestInput input{runtime, uiSystem};
  // Both stay null until the constructor has instantiated the page, and the fixture never deletes
  // them.
  DailyLoginUI* page = nullptr;
  TargetPointBar* bar = nullptr;
};

// A gift's x is its milestone divided by the largest one, times the usable length. With 300 and a
// largest of 15, milestone 3 lands at 60 and 7 at 140, while 15 would land at 300 and is pulled
// back by 3 to 297.
TEST_F(DailyLoginPageTest, GiftsSitAlongTheBarByTheirShareOfTheLastMilestone) {
  struct Case {
    std::vector<int32_t> milestones;
    std::vector<float> x;
  };
  const Case cases[] = {
      {{3, 7, 15}, {60.0f, 140.0f, 297.0f}},  // the last one moved back from the very end
      {{15, 3, 7}, {297.0f, 60.0f, 140.0f}},  // the largest is the total, wherever it stands
      {{0, 0}, {0.0f, 0.0f}},                 // a total of 0 places every gift at the start
  };
  SetUsableLength(300.0f);
  // The same bar is set up again for each case, so a later case also shows that earlier positions
  // do not stick.
  for (const Case& c : cases) {
    const DailyLoginSchema info = Record(7, 0, true, c.milestones, 0);
    bar->SetupBar(page->TotalTargetDay(), page->CreatePointBarDatas(info));
    EXPECT_FLOAT_EQ(bar->TotalWidth(), 300.0f);
    for (size_t i = 0; i < c.x.size(); ++i)
      EXPECT_NEAR(GiftX(i), c.x[i], 1e-3f) << "gift " << i << " of case " << c.milestones[0];
  }
  EXPECT_EQ(TargetPointBar::PointX(300.0f, 0, 0, 3.0f), 0.0f) << "no division by a total of 0";
}

TEST_F(DailyLoginPageTest, EachGiftShowsItsMilestoneStateAndClaimedWinsOverReached) {
  // Count 7 with milestone 0 claimed; milestone 3 is reached and claimed too.
  const DailyLoginSchema info = Record(7, 3, true, {3, 7, 15, 5}, 7, {0, 3});
  // Claimed goes by position and reached by comparing the milestone with the count, equality
  // included. Positions 0 and 3 are claimed, position 1 needs 7 and has exactly 7, and position 2
  // needs 15 and stays out of reach.
  page->CreateUI(info);
  ASSERT_EQ(bar->Gifts().size(), 4u);
  const PointStatus expected[] = {PointStatus::Got, PointStatus::ReachedPoint,
                                  PointStatus::NotReachPoint, PointStatus::Got};
  runtime.Step(600);  // past the half-second wait of the claimable gift's animation
  for (size_t i = 0; i < 4; ++i) {
    TargetGiftReward& gift = *bar->Gifts()[i];
    SCOPED_TRACE("gift " + std::to_string(i));
    EXPECT_EQ(gift.Status(), expected[i]);
    const bool got = expected[i] == PointStatus::Got;
    const bool reached = expected[i] == PointStatus::ReachedPoint;
    EXPECT_FLOAT_EQ(gift.m_giftIcon->GetColor().r, got ? 0.5f : 1.0f);
    EXPECT_EQ(gift.m_claimButton->interactable, !got);
    // Two separate switches: a claimed gift has its button enabled but not interactable, while an
    // unreached one is interactable with the button component disabled.
    EXPECT_EQ(gift.m_claimButton->IsEnabled(), expected[i] != PointStatus::NotReachPoint);
    EXPECT_EQ(gift.m_lightIcon->GetGameObject().ActiveSelf(), reached);
    EXPECT_EQ(gift.IsAnimating(), reached);
    EXPECT_EQ(gift.m_starGroup->ActiveSelf(), reached) << "sparkles only while claimable";
  }
}

TEST_F(DailyLoginPageTest, AGiftThatStopsBeingClaimableInsideTheWaitNeverStartsAnimating) {
  page->CreateUI(Record(7, 3, true, {3, 7}, 3));
  TargetGiftReward& gift = *bar->Gifts()[0];
  // 200 ms falls inside the 500 ms wait, so the animation is scheduled but has not begun.
  runtime.Step(200);
  EXPECT_TRUE(gift.IsAnimationPending());
  gift.SetStatus(PointStatus::Got);
  // This brings the total to 1200 ms, well past the moment the cancelled wait would have ended.
  runtime.Step(1000);
  EXPECT_FALSE(gift.IsAnimating());
  // Running loops stop with the gift's picture back at rest.
  gift.SetStatus(PointStatus::ReachedPoint);
  runtime.Step(900);
  ASSERT_TRUE(gift.IsAnimating());
  gift.SetStatus(PointStatus::NotReachPoint);
  EXPECT_FALSE(gift.IsAnimating());
  const ui::Vector2 rest = ui::RectOf(gift.m_giftIcon->GetGameObject()).GetAnchoredPosition();
  EXPECT_FLOAT_EQ(rest.x, gift.m_giftStartPos.x);
  EXPECT_FLOAT_EQ(rest.y, gift.m_giftStartPos.y);
  // A gift destroyed inside the wait takes the wait with it.
  gift.SetStatus(PointStatus::ReachedPoint);
  // There is no assertion after this: stepping past the end of the wait must simply not reach the
  // destroyed gift. The gift reference is not to be used from here on.
  engine::Destroy(&gift.GetGameObject());
  runtime.Step(1000);
}

TEST_F(DailyLoginPageTest, AClaimTapNamesItsMilestoneAndAGiftNotReachedIgnoresTaps) {
  // A count of 15 reaches all three milestones; the statuses under test are then set by hand, so
  // the taps do not depend on the record.
  page->CreateUI(Record(7, 7, false, {3, 7, 15}, 15));
  bar->Gifts()[2]->SetStatus(PointStatus::ReachedPoint);
  input.Tap(bar->Gifts()[2]->m_claimButton->GetGameObject());
  bar->Gifts()[1]->SetStatus(PointStatus::NotReachPoint);
  input.Tap(bar->Gifts()[1]->m_claimButton->GetGameObject());
  std::vector<std::string> values;
  for (const auto& event : FirebaseManager::RecordedEvents())
    values.push_back(event.name + " " + event.parameters.front().second);
  // Comparing the whole list proves both halves at once: the tap on position 2 logs one event
  // naming that zero-based position, and the tap on the unreached gift adds nothing.
  EXPECT_EQ(values, std::vector<std::string>{"click_button GiftReward_2"});
}

TEST_F(DailyLoginPageTest, SevenDaysMakeTwoRowsOfFourAndThreeWithTheLastTileBig) {
  page->CreateUI(Record(7, 3, true, {3, 7, 15}, 3));
  ASSERT_EQ(page->Rows().size(), 2u);
  EXPECT_EQ(page->Rows()[0]->ChildCount(), 4u);
  EXPECT_EQ(page->Rows()[1]->ChildCount(), 3u);
  ASSERT_EQ(page->Tiles().size(), 7u);
  // Days 1 to 3 signed, day 4 signable, later days plain; only day 7 is big.
  const int background[] = {1, 1, 1, 1, 0, 0, 2};
  for (size_t d = 0; d < 7; ++d) {
    DailySignReward& tile = *page->Tiles()[d];
    SCOPED_TRACE("day " + std::to_string(d + 1));
    // Rows hold four tiles, so day 6 (d = 5) belongs to row 1 at place 1.
    EXPECT_EQ(tile.GetGameObject().GetParent(), page->Rows()[d / 4].Get());
    EXPECT_EQ(tile.GetGameObject().GetSiblingIndex(), d % 4);
    EXPECT_EQ(tile.IsBigIcon(), d == 6);
    EXPECT_EQ(tile.BackgroundIndex(), background[d]);
    EXPECT_EQ(tile.m_signIcon->GetGameObject().ActiveSelf(), d < 3);
    EXPECT_EQ(tile.m_bigIconBg->GetGameObject().ActiveSelf(), d == 6);
  }
  EXPECT_EQ(KeyOf(page->m_buttonText.Get()), "^text_sign");
  EXPECT_TRUE(page->m_signButton->interactable);

  // Nothing signable: the button says so and takes no tap.
  page->CreateUI(Record(7, 4, false, {3, 7, 15}, 4));
  EXPECT_EQ(KeyOf(page->m_buttonText.Get()), "^text_signed");
  EXPECT_FALSE(page->m_signButton->interactable);
  // With four days signed and none signable, day 4 keeps background 1 and day 5 drops to plain.
  for (size_t d = 0; d < 7; ++d)
    EXPECT_EQ(page->Tiles()[d]->BackgroundIndex(), d < 4 ? 1 : (d == 6 ? 2 : 0)) << d;

  // The last day signable: the big tile is lit and its stars sparkle.
  page->CreateUI(Record(7, 6, true, {3, 7, 15}, 6));
  EXPECT_EQ(page->Tiles()[6]->BackgroundIndex(), 3);
  EXPECT_TRUE(page->Tiles()[6]->StarsRunning());
  EXPECT_TRUE(page->Tiles()[6]->m_starsGroup->ActiveSelf());
  // Its stamp stops them as it starts.
  tween::Tween stamp = page->Tiles()[6]->GetSignTween(1.0f, std::nullopt);
  runtime.Step(100);
  EXPECT_FALSE(page->Tiles()[6]->StarsRunning());
  EXPECT_FALSE(page->Tiles()[6]->m_starsGroup->ActiveSelf());
  EXPECT_TRUE(page->Tiles()[6]->m_signIcon->GetGameObject().ActiveSelf());
  runtime.Step(1000);
  EXPECT_FLOAT_EQ(page->Tiles()[6]->m_signIcon->GetFillAmount(), 1.0f);
}

TEST_F(DailyLoginPageTest, AShorterCycleHidesTheTilesAndRowsItDoesNotUse) {
  // Ten days need rows of four, four and two. The three-day record that follows fits in the first
  // row, so tiles 3 to 9 must be hidden rather than removed.
  page->CreateUI(Record(10, 0, true, {3}, 0));
  ASSERT_EQ(page->Rows().size(), 3u);
  page->CreateUI(Record(3, 0, true, {3}, 0));
  EXPECT_EQ(page->Tiles().size(), 10u) << "tiles are only ever added";
  for (size_t d = 0; d < 10; ++d)
    EXPECT_EQ(page->Tiles()[d]->GetGameObject().ActiveSelf(), d < 3) << d;
  EXPECT_TRUE(page->Rows()[0]->ActiveSelf());
  EXPECT_FALSE(page->Rows()[1]->ActiveSelf());
  // Being big follows the last day of the current record, so it moves to position 2 when the cycle
  // shrinks to three days.
  EXPECT_TRUE(page->Tiles()[2]->IsBigIcon());
}

TEST_F(DailyLoginPageTest, TheFirstMilestoneOfACountIsFoundAndOtherCountsFindNone) {
  // The repeated 7 shows that the lower position wins, giving 1 rather than 2. A count between
  // milestones, such as 4, is not rounded to a neighbour and gives -1, as does an empty milestone
  // list.
  const DailyLoginSchema info = Record(7, 0, true, {3, 7, 7, 15}, 0);
  const std::pair<int32_t, int32_t> cases[] = {{3, 0}, {7, 1}, {15, 3}, {4, -1}, {0, -1}};
  for (const auto& [day, index] : cases)
    EXPECT_EQ(DailyLoginUI::FindTargetDayIndex(day, info), index) << day;
  EXPECT_EQ(DailyLoginUI::FindTargetDayIndex(3, Record(7, 0, true, {}, 0)), -1);
}

}  // namespace
}  // namespace game
