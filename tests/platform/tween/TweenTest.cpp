/*
 * Starts tweens and sequences on UI nodes, moves the clock on in 10 ms frames and checks the
 * values written, the times and order of callbacks, and when a tween stops being active. The
 * shortcuts register their tween with the manager at once, so a test may drop the returned handle
 * and the animation still runs. Nothing moves between calls to Step, so a value read after it
 * belongs to a known moment. Sections of one test often share the same rect and start from
 * whatever the section before left there. Linear easing is set where a halfway value is checked,
 * as it makes that value plain arithmetic.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/Task.h"
#include "platform/ui/Image.h"
#include "tests/platform/engine/DoomedOwners.h"
#include "tests/platform/tween/TweenFixture.h"

namespace {

using tween::Ease;
using tween::LoopType;
using ui::Vector2;

class TweenTest : public tweentest::TweenFixture {};

TEST_F(TweenTest, MoveReachesItsEndExactlyAfterItsDuration) {
  // After 250 of 500 ms, linear easing gives 100 * 0.5 = 50. The end is compared exactly, since
  // the last frame must write the target itself and not a sum of small steps.
  tween::DoAnchorPos(rect, {100, 0}, 0.5f).SetEase(Ease::Linear);
  runtime.Step(250);
  EXPECT_NEAR(rect.GetAnchoredPosition().x, 50.0f, 1e-3f);
  runtime.Step(250);
  EXPECT_EQ(rect.GetAnchoredPosition(), (Vector2{100, 0}));
  // A finished tween leaves the manager within the step that completes it, with no further frame
  // needed.
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, DelayStartValuesAndCallbacksComeInOrder) {
  std::vector<std::string> journal;
  rect.SetAnchoredPosition({10, 0});
  // The 200 ms delay comes before the 100 ms of movement, so the start is due at 200 and
  // completion at 300. The kill callback also runs after a normal completion, and comes last.
  tween::Tween move =
      tween::DoAnchorPosX(rect, 20, 0.1f)
          .SetDelay(0.2f)
          .OnStart([&] { journal.push_back("start@" + std::to_string(int(Now()))); })
          .OnComplete([&] { journal.push_back("complete@" + std::to_string(int(Now()))); })
          .OnKill([&] { journal.push_back("kill"); });
  // At 150 ms the delay is still running, so the tween has written nothing and cannot overwrite
  // the position set next.
  runtime.Step(150);
  rect.SetAnchoredPosition(
      {15,
       rect.GetAnchoredPosition().y});  // the start is read when the delay ends, not at creation
  runtime.Step(300);
  EXPECT_EQ(journal, (std::vector<std::string>{"start@200", "complete@300", "kill"}));
  EXPECT_FLOAT_EQ(rect.GetAnchoredPosition().x, 20.0f);
}

TEST_F(TweenTest, SequenceTimingWithAppendJoinInsertAndCallbacks) {
  std::vector<std::string> journal;
  // Builds a callback that stamps its name with the game time at which it runs, not at which it
  // was made. The name is copied because the parameter is gone when the callback fires; the
  // journal is held by reference and must outlive the sequence.
  auto mark = [&](const std::string& what) {
    return [&journal, what, this] {
      journal.push_back(what + "@" + std::to_string(int(std::lround(Now()))));
    };
  };
  auto& other = ui::RectOf(ui::CreateUiObject(canvas, "Other"));
  tween::Sequence sequence = tween::Sequence::Create();
  // Append puts a tween at the end, Join starts it together with the one appended last, and Insert
  // takes a time counted from the start of the sequence. This gives first 0-200 ms, joined 0-100,
  // the interval 200-300, back 300-500 and inserted 50-150.
  sequence
      .Append(tween::DoAnchorPosX(rect, 100, 0.2f).SetEase(Ease::Linear).OnComplete(mark("first")))
      .Join(tween::DoScale(rect, 2.0f, 0.1f).OnComplete(mark("joined")))
      .AppendInterval(0.1f)
      .AppendCallback(mark("after-interval"))
      .Append(tween::DoAnchorPosX(rect, 0, 0.2f).SetEase(Ease::Linear).OnComplete(mark("back")))
      .Insert(0.05f, tween::DoAnchorPosY(other, 30, 0.1f).OnComplete(mark("inserted")))
      .InsertCallback(0.15f, mark("at-150"));
  sequence.OnComplete(mark("sequence"));
  // The appended parts alone set the length, 0.2 + 0.1 + 0.2 = 0.5, because what is joined or
  // inserted ends before that.
  EXPECT_FLOAT_EQ(sequence.Duration(), 0.5f);

  // This is 50 ms into the 200 ms way back, a quarter of it: 100 - 25 = 75.
  runtime.Step(350);
  // The second move starts where the first ended: 100 at 300 ms, halfway down at 400.
  EXPECT_NEAR(rect.GetAnchoredPosition().x, 75.0f, 1e-3f);
  runtime.Step(200);
  // Two pairs share a time and fix the order of ties: at 150 ms the tween that ends comes before
  // the callback inserted there, and at 500 ms the last child completes before its sequence.
  const std::vector<std::string> expected{"joined@100",  "inserted@150",       "at-150@150",
                                          "first@200",   "after-interval@300", "back@500",
                                          "sequence@500"};
  EXPECT_EQ(journal, expected);
  EXPECT_FLOAT_EQ(rect.GetAnchoredPosition().x, 0.0f);
  EXPECT_FLOAT_EQ(other.GetAnchoredPosition().y, 30.0f);
}

TEST_F(TweenTest, PrependShiftsTheTimeline) {
  tween::Sequence sequence = tween::Sequence::Create();
  // What is prepended pushes the existing content back. The x move begins at 0, goes to 200 ms
  // behind the interval, then to 300 ms behind the y move, which now fills 0-100 ms.
  sequence.Append(tween::DoAnchorPosX(rect, 100, 0.1f).SetEase(Ease::Linear))
      .PrependInterval(0.2f)
      .Prepend(tween::DoAnchorPosY(rect, 50, 0.1f).SetEase(Ease::Linear));
  EXPECT_FLOAT_EQ(sequence.Duration(), 0.4f);
  runtime.Step(100);
  EXPECT_FLOAT_EQ(rect.GetAnchoredPosition().y, 50.0f);
  // At 300 ms the x move is only about to begin, so x must still be 0.
  runtime.Step(200);
  EXPECT_FLOAT_EQ(rect.GetAnchoredPosition().x, 0.0f);
  runtime.Step(100);
  EXPECT_FLOAT_EQ(rect.GetAnchoredPosition().x, 100.0f);
}

TEST_F(TweenTest, YoyoLoopsGoThereAndBackAndCountSteps) {
  int steps = 0;
  bool completed = false;
  // Three passes of 100 ms run up, back and up again. At 150 ms the second pass is half done, and
  // at 200 ms it is back at the start.
  tween::DoAnchorPosX(rect, 100, 0.1f)
      .SetEase(Ease::Linear)
      .SetLoops(3, LoopType::Yoyo)
      .OnStepComplete([&] { ++steps; })
      .OnComplete([&] { completed = true; });
  runtime.Step(150);
  EXPECT_NEAR(rect.GetAnchoredPosition().x, 50.0f, 1e-3f);  // halfway back
  runtime.Step(50);
  EXPECT_NEAR(rect.GetAnchoredPosition().x, 0.0f, 1e-3f);
  runtime.Step(100);
  EXPECT_FLOAT_EQ(rect.GetAnchoredPosition().x, 100.0f);  // odd count ends at the far end
  // The last pass counts as a step too, besides raising the completion.
  EXPECT_EQ(steps, 3);
  EXPECT_TRUE(completed);
}

TEST_F(TweenTest, LoopingSequencesRewindOrReverseTheirChildren) {
  int calls = 0;
  tween::Sequence restart = tween::Sequence::Create();
  // One loop lasts 200 ms, so 250 ms is 50 ms into the second.
  restart.Append(tween::DoAnchorPosX(rect, 100, 0.1f).SetEase(Ease::Linear))
      .AppendCallback([&] { ++calls; })
      .Append(tween::DoAnchorPosY(rect, 50, 0.1f).SetEase(Ease::Linear))
      .SetLoops(2, LoopType::Restart);
  runtime.Step(250);
  // Second loop, halfway through its first move: both children were rewound to their starts.
  EXPECT_NEAR(rect.GetAnchoredPosition().x, 50.0f, 1e-3f);
  EXPECT_NEAR(rect.GetAnchoredPosition().y, 0.0f, 1e-3f);
  runtime.Step(150);
  EXPECT_EQ(rect.GetAnchoredPosition(), (Vector2{100, 50}));
  // The callback is rewound with the tweens and so fires once in each of the two loops.
  EXPECT_EQ(calls, 2);

  auto& other = ui::RectOf(ui::CreateUiObject(canvas, "Other"));
  tween::Sequence yoyo = tween::Sequence::Create();
  // Running backwards also reverses the order of the children: from 200 to 300 ms y goes back to
  // 0, and only then does x follow, from 300 to 400 ms.
  yoyo.Append(tween::DoAnchorPosX(other, 100, 0.1f).SetEase(Ease::Linear))
      .Append(tween::DoAnchorPosY(other, 100, 0.1f).SetEase(Ease::Linear))
      .SetLoops(2, LoopType::Yoyo);
  runtime.Step(250);  // on the way back: y undone halfway, x untouched yet
  EXPECT_NEAR(other.GetAnchoredPosition().y, 50.0f, 1e-3f);
  EXPECT_NEAR(other.GetAnchoredPosition().x, 100.0f, 1e-3f);
  runtime.Step(200);
  EXPECT_EQ(other.GetAnchoredPosition(), (Vector2{0, 0}));
}

TEST_F(TweenTest, RestartAndIncrementalLoops) {
  // An incremental loop starts where the one before ended, so three loops of 10 go 0, 10, 20, 30.
  tween::DoAnchorPosX(rect, 10, 0.1f).SetEase(Ease::Linear).SetLoops(3, LoopType::Incremental);
  runtime.Step(300);
  EXPECT_FLOAT_EQ(rect.GetAnchoredPosition().x, 30.0f);

  auto& spinner = ui::RectOf(ui::CreateUiObject(canvas, "Spinner"));
  int turns = 0;
  // A loop count of -1 repeats without end, so this tween is still active when the test finishes.
  // After 350 ms it has made three full turns and half of a fourth, hence 180 degrees.
  tween::DoRotate(spinner, 360.0f, 0.1f, tween::RotateMode::FastBeyond360)
      .SetEase(Ease::Linear)
      .SetLoops(-1, LoopType::Restart)
      .OnStepComplete([&] { ++turns; });
  runtime.Step(350);
  EXPECT_EQ(turns, 3);
  EXPECT_NEAR(spinner.GetLocalRotation(), 180.0f, 1e-2f);
}

TEST_F(TweenTest, RotationModesChooseTheWay) {
  rect.SetLocalRotation(350.0f);
  // Fast takes the shorter way, 20 degrees up from 350 towards 370. The halfway value reads 360
  // and not 0 because the rotation is not wrapped while it runs.
  tween::DoRotate(rect, 10.0f, 0.1f, tween::RotateMode::Fast).SetEase(Ease::Linear);
  runtime.Step(50);
  EXPECT_NEAR(rect.GetLocalRotation(), 360.0f, 1e-3f);  // through 0, not back through 180
  // Finishes the first rotation; otherwise two tweens would write the same angle during the next
  // part.
  runtime.Step(50);

  rect.SetLocalRotation(0.0f);
  // Whole turns are kept in this mode: the target is 1507.5 degrees, and half the time gives
  // 753.75.
  tween::DoRotate(rect, 1440.0f + 67.5f, 1.5f, tween::RotateMode::FastBeyond360)
      .SetEase(Ease::Linear);
  runtime.Step(750);
  EXPECT_NEAR(rect.GetLocalRotation(), 753.75f, 1e-2f);
  runtime.Step(750);
  EXPECT_FLOAT_EQ(rect.GetLocalRotation(), 1507.5f);
}

TEST_F(TweenTest, KillLeavesValuesWhereTheyAreAndCompleteJumpsToTheEnd) {
  int completions = 0;
  tween::Tween stopped =
      tween::DoAnchorPosX(rect, 100, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
  runtime.Step(300);
  // A plain kill freezes x at 30, the value after 300 of 1000 ms, and does not raise the
  // completion callback.
  stopped.Kill();
  runtime.Step(300);
  EXPECT_NEAR(rect.GetAnchoredPosition().x, 30.0f, 1e-3f);
  EXPECT_FALSE(stopped.IsActive());
  EXPECT_EQ(completions, 0);

  tween::Tween finished = tween::DoAnchorPosY(rect, 50, 1.0f).OnComplete([&] { ++completions; });
  runtime.Step(100);
  // Passing true completes the tween before killing it, so y jumps from its early value to 50 and
  // the completion callback runs.
  finished.Kill(true);
  EXPECT_FLOAT_EQ(rect.GetAnchoredPosition().y, 50.0f);
  EXPECT_EQ(completions, 1);

  // Killing a sequence without completing stops its children too.
  tween::Sequence sequence = tween::Sequence::Create();
  // The scale goes from 1 to 3, so killing halfway leaves 2. The further 600 ms would show a child
  // that went on by itself.
  sequence.Append(tween::DoScale(rect, 3.0f, 1.0f).SetEase(Ease::Linear));
  runtime.Step(500);
  sequence.Kill();
  runtime.Step(600);
  EXPECT_NEAR(rect.GetLocalScale().x, 2.0f, 1e-3f);
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, CompletingASequenceRunsEveryChildAndCallbackToTheEnd) {
  std::vector<std::string> journal;
  tween::Sequence sequence = tween::Sequence::Create();
  sequence.Append(tween::DoAnchorPosX(rect, 100, 0.5f))
      .AppendCallback([&] { journal.push_back("callback"); })
      .Append(tween::DoScale(rect, 2.0f, 0.5f))
      .OnComplete([&] { journal.push_back("complete"); });
  // One 10 ms frame leaves the callback and the second tween, both due at 500 ms, unstarted.
  // Complete therefore has to run through parts that were never reached, in timeline order, before
  // it raises its own callback.
  runtime.StepFrames(1);
  sequence.Complete();
  EXPECT_FLOAT_EQ(rect.GetAnchoredPosition().x, 100.0f);
  EXPECT_FLOAT_EQ(rect.GetLocalScale().x, 2.0f);
  EXPECT_EQ(journal, (std::vector<std::string>{"callback", "complete"}));
  EXPECT_FALSE(sequence.IsActive());
}

TEST_F(TweenTest, PunchAndShakeEndExactlyWhereTheyBegan) {
  // Starting values other than the defaults tell a true return to the start from a reset to zero.
  rect.SetAnchoredPosition({12.5f, -7.0f});
  rect.SetLocalScale({1.0f, 1.0f});
  rect.SetLocalRotation(30.0f);
  float largestSwing = 0.0f;
  // The swing is measured from the resting y of -7. Without it, a punch that never moved the node
  // would pass the checks of the end position.
  tween::DoPunchAnchorPos(rect, {0, 40}, 0.5f, 10, 0.2f).OnUpdate([&] {
    largestSwing = std::max(largestSwing, std::fabs(rect.GetAnchoredPosition().y + 7.0f));
  });
  tween::DoPunchScale(rect, {0.3f, 0.3f}, 0.4f);
  tween::DoShakeRotation(rect, 0.5f, 20.0f);
  // Runs past the longest of the three, 500 ms. The checks are exact, so the last frame must put
  // back the stored start and leave no rounding error behind.
  runtime.Step(600);
  EXPECT_GT(largestSwing, 10.0f);
  EXPECT_EQ(rect.GetAnchoredPosition(), (Vector2{12.5f, -7.0f}));
  EXPECT_EQ(rect.GetLocalScale(), (Vector2{1.0f, 1.0f}));
  EXPECT_EQ(rect.GetLocalRotation(), 30.0f);

  tween::DoShakeAnchorPos(rect, 0.5f, {10, 10});
  runtime.Step(250);
  EXPECT_NE(rect.GetAnchoredPosition(), (Vector2{12.5f, -7.0f}));
  runtime.Step(260);
  EXPECT_EQ(rect.GetAnchoredPosition(), (Vector2{12.5f, -7.0f}));
}

TEST_F(TweenTest, ShakeIsRepeatableUnderTheSameSeed) {
  // Reseeding the engine's random source before the shake is created makes its path repeatable.
  // The sample is read at 120 ms while the node is shaking; the further 400 ms take it past its
  // 500 ms end, so that it cannot disturb the next sample.
  auto sample = [this](uint32_t seed) {
    runtime.GetEngine().GetRandom().Seed(seed);
    rect.SetAnchoredPosition({});
    tween::DoShakeAnchorPos(rect, 0.5f, {10, 10});
    runtime.Step(120);
    const Vector2 at = rect.GetAnchoredPosition();
    runtime.Step(400);
    return at;
  };
  EXPECT_EQ(sample(7), sample(7));
  EXPECT_NE(sample(7), sample(8));
}

TEST_F(TweenTest, JumpArrivesAtTheEndAfterLeavingTheLine) {
  float highest = 0.0f;
  // The height is sampled once a frame, so the exact 30 is seen only because a top of the jump
  // falls on a 10 ms frame.
  tween::DoJumpAnchorPos(rect, {100, 0}, 30.0f, 2, 0.4f).SetEase(Ease::Linear).OnUpdate([&] {
    highest = std::max(highest, rect.GetAnchoredPosition().y);
  });
  runtime.Step(400);
  EXPECT_NEAR(highest, 30.0f, 1e-3f);
  EXPECT_EQ(rect.GetAnchoredPosition(), (Vector2{100, 0}));
}

TEST_F(TweenTest, TweenDiesWithItsObject) {
  bool killed = false;
  bool completed = false;
  tween::Tween fade =
      tween::DoScale(rect, 5.0f, 1.0f).OnKill([&] { killed = true; }).OnComplete([&] {
        completed = true;
      });
  runtime.Step(100);
  // Destroying the node takes the rect with it, so the reference must not be used from here on;
  // the checks read only flags, the handle and the manager.
  engine::Destroy(node);
  runtime.Step(1000);
  EXPECT_TRUE(killed);
  EXPECT_FALSE(completed);
  EXPECT_FALSE(fade.IsActive());
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

// The callbacks belong to a page other than the animated node: the tween goes on, the page's
// callbacks are skipped once it is gone.
TEST_F(TweenTest, CallbacksOfAnOwnerGoneBeforeTheyAreDueNeverRun) {
  // Each round uses fresh owners of another kind, while the rect is shared and so is put back to 0
  // before its new tween.
  for (const enginetest::OwnerKind kind : enginetest::kOwnerKinds) {
    SCOPED_TRACE(NameOf(kind));
    enginetest::DoomedOwners owners(runtime);
    const auto doomed = owners.Make(kind);
    int ran = 0;
    // Counts in two places: the local counter for this test and the one that came with the owner.
    // That pointer is copied into the callback, so it does not depend on the local struct.
    auto count = [&ran, calls = doomed.calls] {
      ++ran;
      ++*calls;
    };
    rect.SetAnchoredPosition({0, 0});
    // A callback given as a pair of owner and function runs only while the owner lives. The tween
    // itself is tied to the animated node, not to that owner.
    tween::Tween move = tween::DoAnchorPosX(rect, 100, 0.2f)
                            .SetEase(Ease::Linear)
                            .OnUpdate({doomed.owner, count})
                            .OnStepComplete({doomed.owner, count})
                            .OnComplete({doomed.owner, count})
                            .OnKill({doomed.owner, count});
    tween::Sequence timeline = tween::Sequence::Create();
    timeline.AppendInterval(0.1f).AppendCallback({doomed.owner, count});
    timeline.InsertCallback(0.15f, {doomed.owner, count}).OnComplete({doomed.owner, count});
    // The move's update callback may run during these 20 ms while the owner is alive, so the count
    // is cleared before the owners die.
    runtime.Step(20);
    ran = 0;
    owners.KillAll();
    // Covers the end of the move at 200 ms and the timeline callbacks at 100 and 150 ms, so
    // whatever could still fire has come due.
    runtime.Step(400);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(rect.GetAnchoredPosition().x, 100.0f) << "the tween itself is not the page's";
    EXPECT_TRUE(move.IsComplete());
  }
}

TEST_F(TweenTest, TweenLinkedToALifetimeDiesWhenItEnds) {
  engine::Lifetime lifetime;
  bool completed = false;
  // The link ties the tween to something other than its node, which stays alive here: ending the
  // lifetime alone must stop it, without completing it.
  tween::Tween grow =
      tween::DoScale(rect, 5.0f, 1.0f).SetLink(lifetime).OnComplete([&] { completed = true; });
  runtime.Step(100);
  lifetime.End();
  runtime.Step(1000);
  EXPECT_FALSE(completed);
  EXPECT_FALSE(grow.IsActive());
}

TEST_F(TweenTest, UnscaledTweensRunWhileGameTimeIsFrozen) {
  auto& other = ui::RectOf(ui::CreateUiObject(canvas, "Other"));
  tween::DoAnchorPosX(rect, 100, 0.2f).SetEase(Ease::Linear);
  // SetUpdate(true) puts this tween on unscaled time. With a time scale of 0 it covers its 200 ms
  // while the other one stays at 0.
  tween::DoAnchorPosX(other, 100, 0.2f).SetEase(Ease::Linear).SetUpdate(true);
  runtime.GetTime().SetTimeScale(0.0f);
  runtime.Step(200);
  EXPECT_FLOAT_EQ(rect.GetAnchoredPosition().x, 0.0f);
  EXPECT_FLOAT_EQ(other.GetAnchoredPosition().x, 100.0f);
}

TEST_F(TweenTest, FadesColourAndFillReachTheirTargets) {
  auto& image = node.AddComponent<ui::Image>();
  image.SetType(ui::ImageType::Filled);
  auto& group = node.AddComponent<ui::CanvasGroup>();
  tween::DoFade(image, 0.0f, 0.2f);
  tween::DoFade(group, 0.5f, 0.2f);
  tween::DoFillAmount(image, 0.25f, 0.2f);
  // The delay keeps this apart from the fade of the same image, as both write its alpha. It starts
  // when the fade ends at 200 ms and is done at 600 ms, exactly the time stepped below.
  tween::DoColor(image, ui::Color(0, 0, 0, 1), 0.4f).SetDelay(0.2f);
  runtime.Step(200);
  EXPECT_FLOAT_EQ(image.GetColor().a, 0.0f);
  EXPECT_FLOAT_EQ(group.GetAlpha(), 0.5f);
  EXPECT_FLOAT_EQ(image.GetFillAmount(), 0.25f);
  runtime.Step(400);
  EXPECT_EQ(image.GetColor(), ui::Color(0, 0, 0, 1));
}

TEST_F(TweenTest, KillByTargetAndCustomCurve) {
  tween::DoAnchorPosX(rect, 100, 1.0f);
  tween::DoScale(rect, 2.0f, 1.0f);
  // Tweens are found by the address of the component they animate, and the call returns how many
  // it killed.
  EXPECT_EQ(tweens.Kill(&rect), 2);

  float value = -1.0f;
  // The curve replaces the easing and maps the share of time passed to the share of the way: 0 at
  // the start, 1 at half time and 0 again at the end. The value is thus 10 at 500 ms and finishes
  // at 0 instead of the nominal 10.
  tween::DoValue(0, 10, 1.0f, [&](float v) {
    value = v;
  }).SetEase(tween::AnimationCurve({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}}));
  runtime.Step(500);
  EXPECT_NEAR(value, 10.0f, 1e-3f);
  runtime.Step(500);
  EXPECT_NEAR(value, 0.0f, 1e-3f);
}

// The handle is taken by value so that it lives in the coroutine's frame while it is suspended.
// The flag is a plain pointer and must outlive the task.
engine::Task<> FadeThenMark(tween::Tween fade, bool* done) {
  co_await fade.AwaitCompletion();
  *done = true;
}

TEST_F(TweenTest, AwaitingATweenResumesOnceItHasCompletedOrWasKilled) {
  bool done = false;
  engine::Task<> task = FadeThenMark(tween::DoAnchorPosX(rect, 100, 0.3f), &done);
  // Stops one frame short of the 300 ms end. The next two frames reach it and leave one to spare
  // for the coroutine to resume.
  runtime.Step(290);
  EXPECT_FALSE(done);
  runtime.Step(20);
  EXPECT_TRUE(done);
  EXPECT_TRUE(task.IsDone());

  bool killedDone = false;
  tween::Tween long_ = tween::DoAnchorPosX(rect, 0, 5.0f);
  engine::Task<> second = FadeThenMark(long_, &killedDone);
  runtime.Step(100);
  long_.Kill();
  // The kill happens between frames, so one frame is run for the waiting coroutine to resume.
  // Waiting ends on a kill as well as on completion; otherwise the task would hang.
  runtime.StepFrames(1);
  EXPECT_TRUE(killedDone);
}

}  // namespace
