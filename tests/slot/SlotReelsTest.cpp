/*
 * Drives the slot reels frame by frame on an engine runtime and checks where the symbols are
 * drawn, when each reel stops and what still runs afterwards. The fixture makes reels from the
 * template or from lists of names and gives them two callbacks: one answers whether the result has
 * arrived, the other records a stop. A test calls Init, then Spin, then advances the runtime and
 * reads the recorded stops, whose times count from the start of that spin. The flag for the result
 * and the stop list are shared between test body and callbacks, so each test sets the flag itself
 * and Spin empties the list.
 */
#include "src/slot/SlotReels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/LogCapture.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TestRuntime.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "src/framework/ui/PageTemplates.h"
#include "src/tutorial/TutorialManager.h"

namespace {

using Names = std::vector<std::string>;
using Triple = std::array<std::string, 3>;

// A reel that lacks one of these names makes Init fail, while a repeated name is accepted, so
// longer reels are padded with extra Coins. The tests also walk this list cyclically to pick
// wanted symbols.
const Names kSix = {"Coin", "CoinBag", "Raid", "Energy", "Attack", "Defense"};

// One entry per OnRowStopped call, in call order. Entry r therefore belongs to reel r + 1 only
// while the reels stop left to right, which is why rowIndex is kept as well.
struct Stop {
  int32_t rowIndex;
  double atMs;  // game time since the spin started
  std::string symbol;
};

// The reels on a canvas, driven the way the spin cycle drives them: a result flag, the stop
// recorded and its timer cleared as the end of a reel's spin does.
class SlotReelsTest : public ::testing::Test {
 protected:
  SlotReelsTest() {
    engine::Scene& scene = runtime.GetEngine().Scenes().CreateScene("Game");
    canvas = &scene.CreateGameObject("Canvas");
    ui::RectOf(*canvas);
    canvas->AddComponent<ui::Canvas>();
  }

  // The caller still has to call Init. The instance hangs under the canvas, and its geometry and
  // scales are the template's own.
  game::SlotReels& FromTemplate() {
    engine::GameObject& object =
        engine::Instantiate(game::PageTemplates::Get("UI/Parts/SlotReels"), *canvas);
    return Wire(*object.GetComponent<game::SlotReels>());
  }

  // Reels whose symbols are named as given, 64 high, on a unit-less geometry.
  game::SlotReels& Build(const std::array<Names, 3>& names) {
    engine::GameObject& object = ui::CreateUiObject(*canvas, "Reels");
    auto& reels = object.AddComponent<game::SlotReels>();
    // Pointers to the three root fields let one loop fill them; each field is set only after its
    // symbols exist.
    std::array<engine::Ref<engine::GameObject>*, 3> roots = {
        &reels._firstRowRoot, &reels._secondRowRoot, &reels._thirdRowRoot};
    for (size_t r = 0; r < 3; ++r) {
      engine::GameObject& root = ui::CreateUiObject(object, "Row" + std::to_string(r + 1));
      for (const std::string& name : names[r])
        ui::RectOf(ui::CreateUiObject(root, name)).SetSizeDelta({64.0f, 64.0f});
      *roots[r] = &root;
    }
    // Round numbers that the slot test repeats in its own formulas, so a change here must be made
    // there too.
    reels._circleRadius = 300.0f;
    reels._shiftInDegree = 18.0f;
    reels._leftViewDegree = 170.0f;
    reels._shiftYPos = 12.0f;
    reels.m_itemBiggerValue = 1.0f;
    reels.m_itemSmallerValue = 0.8f;
    return Wire(reels);
  }

  // The callbacks capture the fixture and the reels by reference, so neither may be called once
  // its reels are gone. Reading `received` inside the lambda lets a test deliver the result in the
  // middle of a spin.
  game::SlotReels& Wire(game::SlotReels& reels) {
    reels.IsReceiveSlotResult = [this] { return received; };
    reels.OnRowStopped = [this, &reels](game::RowData& row) {
      stops.push_back({row.RowIndex, Now() - spinStartMs, row.EndType});
      row.StartStop = false;
      // Reel 3 is expected to stop last, so its stop closes the whole spin and clears FinishSpin
      // on all three rows for the next one.
      if (row.RowIndex == 3) {
        for (int32_t i = 1; i <= 3; ++i)
          reels.RowOf(i)->FinishSpin = false;
      }
    };
    return reels;
  }

  double Now() { return runtime.GetTime().GameMs(); }

  // Spin times are in seconds, one per reel from left to right; rows are numbered from 1 while the
  // arrays start at 0. Each row gets its speed, delay and wanted symbol before StartRow sets it
  // going.
  void Spin(game::SlotReels& reels, const Triple& wanted, std::array<float, 3> spinTimes) {
    stops.clear();
    spinStartMs = Now();
    for (int32_t i = 1; i <= 3; ++i) {
      game::RowData& row = *reels.RowOf(i);
      row.SpinSpeed = reels.m_moveSpeed;
      row.SpinTime = spinTimes[static_cast<size_t>(i - 1)];
      row.EndResult = wanted[static_cast<size_t>(i - 1)];
      reels.StartRow(row);
    }
  }

  // Frames until reel 3 has stopped, counting each reel's steps: a step turns the ring by one,
  // which moves the first listed symbol on by one slot.
  bool RunUntilStopped(game::SlotReels& reels, double limitMs = 20000.0) {
    steps = {0, 0, 0};
    std::array<size_t, 3> slots{};
    // The starting slots are the baseline for the comparison below; without them the first frame
    // could count a step that never happened.
    for (int32_t i = 1; i <= 3; ++i)
      slots[static_cast<size_t>(i - 1)] = reels.RowOf(i)->ObjList.front()->GetSiblingIndex();
    // The limit is in game time and keeps reels that never stop from looping forever; the caller
    // then gets false.
    const double end = Now() + limitMs;
    while (stops.size() < 3 && Now() < end) {
      // One frame at a time, because two steps between looks would show as a skipped slot.
      runtime.StepFrames(1);
      for (int32_t i = 1; i <= 3; ++i) {
        const size_t slot = reels.RowOf(i)->ObjList.front()->GetSiblingIndex();
        const auto r = static_cast<size_t>(i - 1);
        if (slot != slots[r]) {
          // The remainder covers the wrap: with six slots, a symbol on slot 5 goes to (5 + 1) % 6
          // = 0.
          EXPECT_EQ(slot, (slots[r] + 1) % reels.SlotCount()) << "one slot per step";
          ++steps[r];
        }
        slots[r] = slot;
      }
    }
    return stops.size() == 3;
  }

  // The symbol standing at the reel's middle slot position, found by where it is drawn.
  static std::string ShownAtCentre(const game::SlotReels& reels, int32_t rowIndex) {
    const std::array<const std::vector<ui::Vector2>*, 3> positions = {
        &reels._startPositionLeftList, &reels._startPositionCenterList,
        &reels._startPositionRightList};
    const auto& slots = *positions[static_cast<size_t>(rowIndex - 1)];
    // The same middle as in the reels' layout: index 3 of six slots, 3 of seven, 4 of eight.
    const ui::Vector2 middle = slots[slots.size() / 2];
    std::string shown;
    // Names are joined rather than the first match returned, so two symbols on one spot give a
    // name such as "CoinRaid" and an empty spot gives "". Both fail the comparison with the wanted
    // symbol.
    for (const auto& symbol : reels.RowOf(rowIndex)->ObjList) {
      const ui::Vector2 at = ui::RectOf(*symbol).GetLocalPosition();
      if (std::abs(at.x - middle.x) < 1e-3f && std::abs(at.y - middle.y) < 1e-3f)
        shown += symbol->GetName();
    }
    return shown;
  }

  // Every symbol rests on the slot its child index names, at its resting scale, shown.
  static void ExpectAtRest(const game::SlotReels& reels) {
    const std::array<const std::vector<ui::Vector2>*, 3> positions = {
        &reels._startPositionLeftList, &reels._startPositionCenterList,
        &reels._startPositionRightList};
    for (int32_t i = 1; i <= 3; ++i) {
      const game::RowData& row = *reels.RowOf(i);
      const size_t center = row.ObjList.size() / 2;
      for (const auto& symbol : row.ObjList) {
        // The child index is the reel's record of which slot a symbol belongs to; position, scale
        // and visibility are all checked against it.
        const size_t slot = symbol->GetSiblingIndex();
        const ui::RectTransform& rect = ui::RectOf(*symbol);
        const ui::Vector2 at = rect.GetLocalPosition();
        const ui::Vector2 want = (*positions[static_cast<size_t>(i - 1)])[slot];
        EXPECT_NEAR(at.x, want.x, 1e-3) << "reel " << i << " slot " << slot;
        EXPECT_NEAR(at.y, want.y, 1e-3) << "reel " << i << " slot " << slot;
        const float scale = slot == center ? reels.m_itemBiggerValue : reels.m_itemSmallerValue;
        EXPECT_FLOAT_EQ(rect.GetLocalScale().x, scale) << "reel " << i << " slot " << slot;
        EXPECT_TRUE(symbol->ActiveSelf()) << "reel " << i << " slot " << slot;
      }
    }
  }

  // Declared first so that it is built before the UI and tween systems that take its engine, and
  // destroyed after them.
  engine::TestRuntime runtime;
  ui::UiSystem uiSystem{runtime.GetEngine()};
  tween::TweenManager tweens{runtime.GetEngine()};
  engine::GameObject* canvas = nullptr;
  // What the reels hear when they ask whether the result is there. It keeps its value from one
  // spin to the next.
  bool received = false;
  double spinStartMs = 0.0;
  std::vector<Stop> stops;
  // Filled by RunUntilStopped, which starts again from zero at each call.
  std::array<int, 3> steps{};
};

TEST_F(SlotReelsTest, SlotsLieOnMirroredArcsAndACentreColumnAroundTheMiddleSlot) {
  struct Case {
    size_t count;
    size_t center;
  };
  // Even counts have no true middle: six slots with centre 3 leave three above and two below,
  // eight with centre 4 leave four above and three below.
  for (const Case& c : {Case{6, 3}, Case{7, 3}, Case{8, 4}}) {
    SCOPED_TRACE(c.count);
    Names names = kSix;
    while (names.size() < c.count)
      names.push_back("Coin");
    game::SlotReels& reels = Build({names, names, names});
    EXPECT_TRUE(reels.Init());
    EXPECT_FLOAT_EQ(reels._imageSpace, 64.0f + 33.0f);
    ASSERT_EQ(reels.SlotCount(), c.count);
    for (size_t k = 0; k < c.count; ++k) {
      // The casts matter: for slot 5 around centre 3 the difference must be -2, which unsigned
      // arithmetic would turn into a huge number.
      const float b = static_cast<float>(static_cast<int>(c.center) - static_cast<int>(k));
      // For the middle slot b is 0 and the angle 170 degrees, so the left reel's x is 300 + 300
      // cos 170° = 4.56 and its y is 300 sin 170° - 12 = 40.09.
      const float theta = (170.0f - 18.0f * b) * std::numbers::pi_v<float> / 180.0f;
      // phi is 180 degrees minus theta. The cosine changes sign and the sine does not, which gives
      // the right reel opposite x and equal y.
      const float phi = (10.0f + 18.0f * b) * std::numbers::pi_v<float> / 180.0f;
      EXPECT_NEAR(reels._startPositionLeftList[k].x, 300.0f + 300.0f * std::cos(theta), 1e-3);
      EXPECT_NEAR(reels._startPositionLeftList[k].y, 300.0f * std::sin(theta) - 12.0f, 1e-3);
      EXPECT_FLOAT_EQ(reels._startPositionCenterList[k].x, 0.0f);
      // 97 is the spacing checked above, so with six slots the column runs from 291 at slot 0 down
      // to -194 at slot 5.
      EXPECT_FLOAT_EQ(reels._startPositionCenterList[k].y, 97.0f * b);
      EXPECT_NEAR(reels._startPositionRightList[k].x, 300.0f * std::cos(phi) - 300.0f, 1e-3);
      EXPECT_NEAR(reels._startPositionRightList[k].x, -reels._startPositionLeftList[k].x, 1e-3)
          << "the right reel mirrors the left";
      EXPECT_NEAR(reels._startPositionRightList[k].y, reels._startPositionLeftList[k].y, 1e-3);
    }
    EXPECT_GT(reels._startPositionCenterList.front().y, 0.0f) << "slot 0 is the top slot";
    EXPECT_FLOAT_EQ(reels._startPositionCenterList[c.center].y, 0.0f);
    ExpectAtRest(reels);
    engine::Destroy(reels.GetGameObject());
    runtime.StepFrames(1);
  }
}

TEST_F(SlotReelsTest, SetUpShufflesEachReelAndListsItsSymbolsInChildOrder) {
  game::SlotReels& reels = Build({kSix, kSix, kSix});
  ASSERT_TRUE(reels.Init());
  // One reel may come out in its listed order by chance, so the test fails only if all three do;
  // for an even shuffle of six that is one case in 720 cubed.
  bool anyMoved = false;
  for (int32_t i = 1; i <= 3; ++i) {
    const game::RowData& row = *reels.RowOf(i);
    EXPECT_EQ(row.RowIndex, i);
    ASSERT_EQ(row.ObjList.size(), kSix.size());
    Names shown;
    for (size_t k = 0; k < row.ObjList.size(); ++k) {
      EXPECT_EQ(row.ObjList[k]->GetSiblingIndex(), k);
      shown.push_back(row.ObjList[k]->GetName());
    }
    anyMoved = anyMoved || shown != kSix;
    // Sorting both lists compares their contents and ignores the order, which the shuffle is free
    // to change.
    std::sort(shown.begin(), shown.end());
    Names sorted = kSix;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(shown, sorted) << "every symbol once";
  }
  EXPECT_TRUE(anyMoved);
  EXPECT_FLOAT_EQ(reels.RowOf(1)->SpinTime, 0.5f);
  EXPECT_FLOAT_EQ(reels.RowOf(2)->SpinTime, 0.9f);
  EXPECT_FLOAT_EQ(reels.RowOf(3)->SpinTime, 1.3f);
}

TEST_F(SlotReelsTest, ReelsThatCannotStopOnEverySymbolAreReported) {
  struct Case {
    const char* what;
    std::array<Names, 3> names;
    const char* logged;
  };
  // Raid is replaced by a second Coin, so the count stays at six and only the name check can
  // object. The seven-symbol list holds every name, so there only the count can.
  const Names noRaid = {"Coin", "CoinBag", "Coin", "Energy", "Attack", "Defense"};
  const Names seven = {"Coin", "CoinBag", "Raid", "Energy", "Attack", "Defense", "Coin"};
  for (const Case& c : {Case{"a name missing", {kSix, noRaid, kSix}, "slot reel 2 has no Raid"},
                        Case{"counts differ", {kSix, kSix, seven}, "slot reel 3 holds 7"}}) {
    SCOPED_TRACE(c.what);
    // A new capture for each case, so that a message logged by an earlier one cannot satisfy the
    // check.
    engine::LogCapture log;
    game::SlotReels& reels = Build(c.names);
    EXPECT_FALSE(reels.Init());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.logged));
    engine::Destroy(reels.GetGameObject());
    runtime.StepFrames(1);
  }
  engine::LogCapture log;
  game::SlotReels& reels = Build({kSix, kSix, kSix});
  // Init reports the rootless reel but still sets up the other two, which the spin below relies
  // on.
  reels._thirdRowRoot = nullptr;
  EXPECT_FALSE(reels.Init());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "slot reel 3 has no root"));
  received = true;
  Spin(reels, {"Coin", "Coin", "Coin"}, {0.0f, 0.0f, 0.0f});
  runtime.Step(3000);
  ASSERT_EQ(stops.size(), 2u) << "the two whole reels still stop; the third never steps";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "slot reel 3 has no slots"));
}

TEST_F(SlotReelsTest, ReelsStopLeftToRightOnTheirWantedSymbolsAfterWrappingAround) {
  game::SlotReels& reels = FromTemplate();
  ASSERT_TRUE(reels.Init());
  const size_t count = reels.SlotCount();
  // With the result there from the start, only the timers and the left neighbours hold a reel
  // back.
  received = true;
  // Every symbol is wanted once on every reel.
  for (size_t r = 0; r < kSix.size(); ++r) {
    // The three names are consecutive in the list, wrapping at its end: r = 4 wants Attack,
    // Defense and Coin. Over the six rounds each reel gets each name once.
    const Triple wanted = {kSix[r], kSix[(r + 1) % 6], kSix[(r + 2) % 6]};
    SCOPED_TRACE(wanted[0] + " " + wanted[1] + " " + wanted[2]);
    Spin(reels, wanted, {0.3f, 0.6f, 0.9f});
    ASSERT_TRUE(RunUntilStopped(reels));
    for (int32_t i = 1; i <= 3; ++i) {
      const auto r3 = static_cast<size_t>(i - 1);
      EXPECT_EQ(stops[r3].rowIndex, i) << "left to right";
      EXPECT_EQ(stops[r3].symbol, wanted[r3]);
      EXPECT_EQ(ShownAtCentre(reels, i), wanted[r3]);
      EXPECT_GT(steps[r3], static_cast<int>(count)) << "reel " << i << " went round the ring";
    }
    // Equal times are allowed, since two neighbours may stop on the same frame.
    EXPECT_LE(stops[0].atMs, stops[1].atMs);
    EXPECT_LE(stops[1].atMs, stops[2].atMs);
    runtime.StepFrames(3);
    ExpectAtRest(reels);
    for (int32_t i = 1; i <= 3; ++i) {
      const game::RowData& row = *reels.RowOf(i);
      EXPECT_TRUE(row.StopSpin) << "no step runs after a stop";
      const size_t first = row.ObjList.front()->GetSiblingIndex();
      // Starting from the first symbol's slot, the others must follow in their listed order: with
      // six slots and the first on 4, symbol 3 belongs on (4 + 3) % 6 = 1.
      for (size_t j = 0; j < count; ++j)
        EXPECT_EQ(row.ObjList[j]->GetSiblingIndex(), (first + j) % count) << "the ring only turns";
    }
    EXPECT_EQ(reels._coinItemCount + reels._coinbagItemCount + reels._raidItemCount +
                  reels._energyItemCount + reels._attackItemCount + reels._defenseItemCount,
              3);
    // Same order as kSix, so index n names one symbol in both. Symbols that were not wanted must
    // count zero.
    const std::array<int32_t*, 6> counters = {&reels._coinItemCount,   &reels._coinbagItemCount,
                                              &reels._raidItemCount,   &reels._energyItemCount,
                                              &reels._attackItemCount, &reels._defenseItemCount};
    for (size_t n = 0; n < kSix.size(); ++n) {
      const auto shown = std::count(wanted.begin(), wanted.end(), kSix[n]);
      EXPECT_EQ(*counters[n], shown) << kSix[n];
    }
    // The next round expects a total of three again, so this round's counts must not carry over.
    reels.ResetItemsCount();
  }
}

struct TimingCase {
  const char* what;
  // Zero means the result is there before the spin starts. The spin times below are in seconds.
  double replyAfterMs;
  std::array<float, 3> spinTimes;
};

TEST_F(SlotReelsTest, EachReelStopsAfterItsTimerAndItsLeftNeighbourWithinOneTurn) {
  game::SlotReels& reels = FromTemplate();
  ASSERT_TRUE(reels.Init());
  // Step and frame length set the tolerance of the bounds below: with six slots a full turn takes
  // 180 ms, so a reel due at 310 ms has to stop by 310 + 180 + 30 + 10 = 530 ms.
  constexpr double kStepMs = 30.0;
  constexpr double kFrameMs = 10.0;
  const double turnMs = static_cast<double>(reels.SlotCount()) * kStepMs;
  for (const TimingCase& c : {
           TimingCase{
               "result at once, the delays the reels are made with", 0.0, {0.5f, 0.9f, 1.3f}},
           TimingCase{"reply after 2 s", 2000.0, {0.3f, 0.6f, 0.9f}},
           TimingCase{"stop timers fire during the first step", 0.0, {0.0f, 0.0f, 0.0f}},
           TimingCase{"reel 3's timer fires long before reel 2's", 0.0, {0.3f, 1.5f, 0.0f}},
           TimingCase{"the right reels' timers fire long before reel 1's", 0.0, {1.0f, 0.0f, 0.0f}},
       }) {
    SCOPED_TRACE(c.what);
    received = c.replyAfterMs == 0.0;
    Spin(reels, {"Raid", "Coin", "Defense"}, c.spinTimes);
    if (!received) {
      runtime.Step(c.replyAfterMs);
      EXPECT_TRUE(stops.empty()) << "nothing stops before the result";
      for (int32_t i = 1; i <= 3; ++i)
        EXPECT_FALSE(reels.RowOf(i)->StartStop) << "no timer runs before the result";
      received = true;
    }
    ASSERT_TRUE(RunUntilStopped(reels));
    double leftStop = 0.0;
    for (size_t r = 0; r < 3; ++r) {
      // The delay runs from the reply, not from the start: a reply after 2000 ms and a delay of
      // 0.3 s allow a stop from 2310 ms on, one frame included.
      const double timer = c.replyAfterMs + c.spinTimes[r] * 1000.0 + kFrameMs;
      EXPECT_GE(stops[r].atMs, timer) << "reel " << r + 1 << " waits for its timer";
      EXPECT_GE(stops[r].atMs, leftStop) << "reel " << r + 1 << " waits for its left neighbour";
      // The later of timer and left neighbour decides. With delays of 0.3, 1.5 and 0 s, reel 3's
      // own timer is due after 10 ms, yet its turn is counted from reel 2's stop, at 1510 ms or
      // later.
      EXPECT_LE(stops[r].atMs, std::max(timer, leftStop) + turnMs + kStepMs + kFrameMs)
          << "reel " << r + 1 << " stops the first time its symbol comes round";
      leftStop = stops[r].atMs;
    }
    EXPECT_EQ(ShownAtCentre(reels, 1), "Raid");
    EXPECT_EQ(ShownAtCentre(reels, 2), "Coin");
    EXPECT_EQ(ShownAtCentre(reels, 3), "Defense");
    ExpectAtRest(reels);
    reels.ResetItemsCount();
  }
}

TEST_F(SlotReelsTest, AHaltEndsTheRunningStepAndTheNextSpinStepsAndStopsAsUsual) {
  game::SlotReels& reels = FromTemplate();
  ASSERT_TRUE(reels.Init());
  const size_t count = reels.SlotCount();
  struct Case {
    const char* what;
    double haltAfterMs;
  };
  for (const Case& c : {Case{"within the first step", 10.0}, Case{"after a while", 1000.0}}) {
    SCOPED_TRACE(c.what);
    received = false;  // a failed request: no timer ever fires
    Spin(reels, {"Coin", "Coin", "Coin"}, {0.3f, 0.6f, 0.9f});
    runtime.Step(c.haltAfterMs);
    std::array<size_t, 3> before{};
    for (int32_t i = 1; i <= 3; ++i) {
      game::RowData& row = *reels.RowOf(i);
      // A symbol's child index already names the slot it is moving to, so letting the running step
      // finish must leave this index unchanged.
      before[static_cast<size_t>(i - 1)] = row.ObjList.front()->GetSiblingIndex();
      // Both flags are set from outside, without a wanted symbol having come round, so
      // OnRowStopped is not expected to fire.
      row.StopSpin = true;  // the failure alert's button
      row.FinishSpin = true;
    }
    // Ten steps' worth of time: the running step can end, and any further step would show in the
    // indices or the tween count.
    runtime.Step(300);
    EXPECT_TRUE(stops.empty()) << "a halt is no stop";
    EXPECT_EQ(tweens.ActiveCount(), 0u) << "no step runs";
    for (int32_t i = 1; i <= 3; ++i) {
      const game::RowData& row = *reels.RowOf(i);
      EXPECT_EQ(row.ObjList.front()->GetSiblingIndex(), before[static_cast<size_t>(i - 1)])
          << "the step that ran was the last";
      EXPECT_EQ(row.CheckSpinCount, static_cast<int32_t>(count)) << "every move of it ended";
    }
    ExpectAtRest(reels);
    // No stop was reported, so the callback that normally clears FinishSpin has not run and the
    // test does it before spinning again.
    for (int32_t i = 1; i <= 3; ++i)
      reels.RowOf(i)->FinishSpin = false;  // the end of the spin

    received = true;
    Spin(reels, {"Energy", "Attack", "CoinBag"}, {0.3f, 0.6f, 0.9f});
    ASSERT_TRUE(RunUntilStopped(reels));
    EXPECT_EQ(stops[0].symbol, "Energy");
    EXPECT_EQ(stops[1].symbol, "Attack");
    EXPECT_EQ(stops[2].symbol, "CoinBag");
    reels.ResetItemsCount();
  }
}

TEST_F(SlotReelsTest, FrameByFrameEachStepEndsWithTheCentreSymbolGrownAndTheWrappedOneHidden) {
  // A frame of about 16.7 ms is shorter than a 30 ms step, so no step can pass unseen between two
  // frames.
  runtime.SetFrameMs(1000.0 / 60.0);
  game::SlotReels& reels = FromTemplate();
  ASSERT_TRUE(reels.Init());
  // With equal scales the checks on growing and shrinking below would pass whatever the reels did.
  ASSERT_LT(reels.m_itemSmallerValue, reels.m_itemBiggerValue) << "the template tells them apart";
  const size_t count = reels.SlotCount();
  const size_t center = count / 2;
  const std::array<const std::vector<ui::Vector2>*, 3> positions = {&reels._startPositionLeftList,
                                                                    &reels._startPositionCenterList,
                                                                    &reels._startPositionRightList};
  received = true;
  Spin(reels, {"Attack", "Raid", "Energy"}, {0.3f, 0.6f, 0.9f});
  std::array<size_t, 3> slots{};
  for (int32_t i = 1; i <= 3; ++i)
    slots[static_cast<size_t>(i - 1)] = reels.RowOf(i)->ObjList.front()->GetSiblingIndex();
  size_t stepEndsSeen = 0;
  size_t mostTweens = 0;
  while (stops.size() < 3 && Now() < 10000.0) {
    runtime.StepFrames(1);
    mostTweens = std::max(mostTweens, tweens.ActiveCount());
    for (int32_t i = 1; i <= 3; ++i) {
      const auto r = static_cast<size_t>(i - 1);
      const game::RowData& row = *reels.RowOf(i);
      const size_t slot = row.ObjList.front()->GetSiblingIndex();
      if (slot == slots[r])
        continue;
      // Also guards the checks that follow, which assume that the symbols have just finished
      // exactly one move.
      ASSERT_EQ(slot, (slots[r] + 1) % count) << "at most one step per frame";
      slots[r] = slot;
      // A step ended on this frame and the next one is about to move its symbols, each from
      // the slot before the one its child index names.
      ++stepEndsSeen;
      for (const auto& symbol : row.ObjList) {
        const size_t to = symbol->GetSiblingIndex();
        // Adding count before subtracting keeps the unsigned value from wrapping below zero: with
        // six slots, a symbol bound for slot 0 comes from (0 + 6 - 1) % 6 = 5.
        const size_t from = (to + count - 1) % count;
        const ui::RectTransform& rect = ui::RectOf(*symbol);
        EXPECT_NEAR(rect.GetLocalPosition().y, (*positions[r])[from].y, 1e-3);
        const float scale = from == center ? reels.m_itemBiggerValue : reels.m_itemSmallerValue;
        EXPECT_FLOAT_EQ(rect.GetLocalScale().x, scale) << "reel " << i << " from slot " << from;
        EXPECT_EQ(symbol->ActiveSelf(), to != 0) << "only the wrapping symbol is hidden";
      }
    }
  }
  ASSERT_EQ(stops.size(), 3u);
  EXPECT_GT(stepEndsSeen, 3 * count);
  // Each step moves every symbol and scales the two at the centre.
  EXPECT_LE(mostTweens, 3 * (count + 2));
  runtime.StepFrames(2);
  EXPECT_EQ(tweens.ActiveCount(), 0u) << "stopped reels leave no tween behind";
  ExpectAtRest(reels);
}

TEST_F(SlotReelsTest, DestroyedReelsStopStepping) {
  game::SlotReels& reels = FromTemplate();
  ASSERT_TRUE(reels.Init());
  received = true;
  Spin(reels, {"Coin", "Coin", "Coin"}, {0.3f, 0.6f, 0.9f});
  // Well before the shortest delay of 0.3 s, so all three reels are in mid-spin when they are
  // destroyed.
  runtime.Step(100);
  engine::Destroy(reels.GetGameObject());
  // Runs far past the last delay of 0.9 s, so a surviving loop would have had time to stop and
  // report through a callback that refers to the destroyed reels.
  runtime.Step(3000);
  EXPECT_TRUE(stops.empty());
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(SlotReelsTest, InTheTutorialTheStopTimersRunWithoutWaitingForAReply) {
  auto& tutorial = canvas->AddComponent<game::TutorialManager>();
  game::SlotReels& reels = FromTemplate();
  ASSERT_TRUE(reels.Init());
  for (bool inTutorial : {false, true}) {
    SCOPED_TRACE(inTutorial);
    tutorial.InTutorial = inTutorial;
    // The result never comes in either round, so only InTutorial can account for a timer that
    // fires.
    received = false;
    Spin(reels, {"Coin", "Coin", "Coin"}, {0.5f, 0.9f, 1.3f});
    // Reel 1's timer is due at 510 ms, its 0.5 s and one 10 ms frame. It is still off at 500 ms,
    // and the two frames that follow carry the clock past it.
    runtime.Step(500);
    EXPECT_FALSE(reels.RowOf(1)->StartStop) << "not before its 0.5 s and one frame";
    runtime.StepFrames(2);
    EXPECT_EQ(reels.RowOf(1)->StartStop, inTutorial);
    // At about 1520 ms reel 3's timer, due at 1310 ms, has passed as well.
    runtime.Step(1000);
    EXPECT_EQ(reels.RowOf(3)->StartStop, inTutorial);
    EXPECT_TRUE(stops.empty()) << "a stop still needs the result";
    for (int32_t i = 1; i <= 3; ++i) {
      game::RowData& row = *reels.RowOf(i);
      // No reel stops by itself here, so the test halts each one and clears its timer flag, which
      // the stop callback would otherwise do.
      row.StopSpin = true;
      row.StartStop = false;
    }
    // Five 10 ms frames outlast a 30 ms step, so the running one ends before the next round starts
    // the reels again.
    runtime.StepFrames(5);
  }
}

}  // namespace
