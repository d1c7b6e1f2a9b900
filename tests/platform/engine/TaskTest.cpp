/*
 * Checks coroutine tasks on a clock that moves only when a test steps it: when waits resume, how
 * results and exceptions reach the awaiting task, and how tasks end early. A task runs at once up
 * to its first wait, and the runtime's steps then resume it. The later tests stop tasks through
 * their owner, by Cancel or by dropping the handle, and check that no code runs afterwards and
 * that the scheduler keeps no entries.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/LogCapture.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Task.h"
#include "platform/engine/TestRuntime.h"
#include "platform/engine/WaitAwaiter.h"

namespace {

using engine::Task;

// Records the game-time millisecond at which each resumption happened.
struct Timeline {
  std::vector<double> at;
  void Mark() { at.push_back(engine::Engine::Current().GetTime().GameMs()); }
};

// Marks the time before and after a single wait, so at[0] is the start and at[1] the resumption.
Task<> WaitKind(Timeline* timeline, int kind, double ms) {
  timeline->Mark();
  switch (kind) {
    case 0:
      co_await engine::NextFrame();
      break;
    case 1:
      co_await engine::Delay(ms);
      break;
    case 2:
      co_await engine::DelayRealtime(ms);
      break;
    case 3:
      co_await engine::EndOfFrame();
      break;
  }
  timeline->Mark();
}

class TaskTest : public ::testing::Test {
 protected:
  engine::TestRuntime runtime;
};

TEST_F(TaskTest, EachAwaiterResumesAtItsTimeOnTheManualClock) {
  struct Case {
    const char* name;
    int kind;
    double ms;
    // The due time rounded up to a frame boundary: 35 gives 40 and 25 gives 30. A delay of 0 gives
    // 10, as a wait never resumes in the frame that began it.
    double expectedResumeMs;  // frames are 10 ms long
  };
  const Case cases[] = {
      {"next frame", 0, 0, 10},   {"delay 0 still waits a frame", 1, 0, 10},
      {"delay 35", 1, 35, 40},    {"delay 3000", 1, 3000, 3000},
      {"realtime 25", 2, 25, 30}, {"end of the coming frame", 3, 0, 10},
  };
  for (const Case& c : cases) {
    // While it lives, this runtime is the current engine instead of the fixture's, so the clock
    // starts at 0 for each case.
    engine::TestRuntime local;
    Timeline timeline;
    Task<> task = WaitKind(&timeline, c.kind, c.ms);
    ASSERT_FALSE(task.IsDone()) << c.name << ": eager start stops at its first wait";
    ASSERT_EQ(timeline.at.size(), 1u) << c.name;
    local.RunUntil([&] { return task.IsDone(); }, 5000);
    ASSERT_TRUE(task.IsDone()) << c.name;
    EXPECT_DOUBLE_EQ(timeline.at[1], c.expectedResumeMs) << c.name;
  }
}

// Takes the condition by value so that the coroutine frame keeps its own copy across the wait.
// Whatever the condition captures by reference must still outlive the task.
Task<> CountFrames(int* frames, std::function<bool()> until) {
  co_await engine::WaitUntil(until);
  *frames = static_cast<int>(engine::Engine::Current().GetTime().FrameCount());
}

TEST_F(TaskTest, WaitUntilTestsAtOnceThenOncePerFrame) {
  int tests = 0;
  int frames = -1;
  Task<> ready = CountFrames(&frames, [&] { return ++tests > 0; });
  EXPECT_TRUE(ready.IsDone()) << "a condition true at once does not suspend";
  EXPECT_EQ(tests, 1);

  tests = 0;
  // The first test is made during this call and one more in each frame, so the third, which
  // passes, comes in frame 2.
  Task<> later = CountFrames(&frames, [&] { return ++tests >= 3; });
  EXPECT_EQ(tests, 1);
  runtime.StepFrames(1);
  EXPECT_EQ(tests, 2);
  runtime.StepFrames(1);
  EXPECT_EQ(tests, 3);
  EXPECT_TRUE(later.IsDone());
  EXPECT_EQ(frames, 2);
}

Task<> GameAndRealDelays(bool* gameDone, bool* realDone, bool game) {
  if (game) {
    co_await engine::Delay(100);
    *gameDone = true;
  } else {
    co_await engine::DelayRealtime(100);
    *realDone = true;
  }
}

TEST_F(TaskTest, TimeScaleZeroFreezesGameDelaysButNotRealtimeOnes) {
  bool gameDone = false;
  bool realDone = false;
  Task<> game = GameAndRealDelays(&gameDone, &realDone, true);
  Task<> real = GameAndRealDelays(&gameDone, &realDone, false);
  // Both delays have 50 ms left. The frozen second then completes the realtime one and takes
  // nothing off the game one, which needs the full 40 + 10 ms after the scale returns to 1.
  runtime.Step(50);
  runtime.GetTime().SetTimeScale(0.0f);
  runtime.Step(1000);
  EXPECT_TRUE(realDone);
  EXPECT_FALSE(gameDone);
  runtime.GetTime().SetTimeScale(1.0f);
  runtime.Step(40);
  EXPECT_FALSE(gameDone);
  runtime.Step(10);
  EXPECT_TRUE(gameDone);
}

Task<int> Child(int value, bool fail) {
  co_await engine::Delay(20);
  // Throws after the wait, so the exception arises when the scheduler resumes the child, not
  // inside the call that created it.
  if (fail)
    throw std::runtime_error("child failed");
  co_return value * 2;
}

Task<std::string> Parent(bool fail) {
  try {
    // The child's exception is rethrown at this co_await, which is why an ordinary try block
    // around it works.
    const int doubled = co_await Child(21, fail);
    co_return std::to_string(doubled);
  } catch (const std::runtime_error& error) {
    co_return std::string("caught: ") + error.what();
  }
}

TEST_F(TaskTest, ParentGetsTheChildsResultOrItsException) {
  Task<std::string> ok = Parent(false);
  Task<std::string> failing = Parent(true);
  runtime.RunUntil([&] { return ok.IsDone() && failing.IsDone(); }, 1000);
  EXPECT_EQ(ok.Result(), "42");
  EXPECT_EQ(failing.Result(), "caught: child failed");
}

TEST_F(TaskTest, UncaughtExceptionIsKeptForAwaiterAndLoggedWhenForgotten) {
  Task<int> kept = Child(1, true);
  runtime.RunUntil([&] { return kept.IsDone(); }, 1000);
  EXPECT_TRUE(kept.HasFailed());
  EXPECT_THROW(kept.Result(), std::runtime_error);

  // Capture starts only after the kept task has failed with the same message, so a match can come
  // only from the forgotten one.
  engine::LogCapture log;
  Child(1, true).Forget();
  runtime.Step(100);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "child failed"));
  EXPECT_EQ(runtime.GetEngine().GetScheduler().ForgottenCount(), 0u);
}

// Never finishes by itself, so a count that stops growing proves the task was stopped from
// outside.
Task<> Ticker(int* ticks) {
  for (;;) {
    co_await engine::Delay(100);
    ++*ticks;
  }
}

Task<> AwaitsTicker(int* ticks, int* after) {
  co_await Ticker(ticks);
  ++*after;
}

TEST_F(TaskTest, TaskBoundToAnOwnerDiesWithItMidWait) {
  engine::Scene& scene = runtime.GetEngine().Scenes().CreateScene("S");
  engine::GameObject& owner = scene.CreateGameObject("Owner");
  int forgottenTicks = 0;
  int keptTicks = 0;
  int nestedTicks = 0;
  int after = 0;
  Ticker(&forgottenTicks).Forget(owner);
  Task<> kept = Ticker(&keptTicks).BindTo(owner);
  // Only the outer task is given the owner; the Ticker inside it has none of its own and must
  // still stop.
  AwaitsTicker(&nestedTicks, &after).Forget(owner);
  // Ticks fall at 100 and 200 ms, and the owner dies halfway to the third.
  runtime.Step(250);
  EXPECT_EQ(forgottenTicks, 2);
  EXPECT_EQ(keptTicks, 2);
  EXPECT_EQ(nestedTicks, 2);

  engine::Destroy(owner);
  runtime.Step(1000);
  EXPECT_EQ(forgottenTicks, 2);
  EXPECT_EQ(keptTicks, 2);
  EXPECT_EQ(nestedTicks, 2) << "the child's wait checks the chain up to the owned root";
  EXPECT_EQ(after, 0);
  EXPECT_EQ(runtime.GetEngine().GetScheduler().ForgottenCount(), 0u) << "frames freed";
  // The handle still holds the stopped task's frame. Dropping it destroys the frame, after which
  // no wait may be left registered.
  kept = Task<>();
  EXPECT_EQ(runtime.GetEngine().GetScheduler().PendingWaits(), 0u);
}

TEST_F(TaskTest, CancelAndDestroyStopATaskWithoutResumingIt) {
  int ticks = 0;
  Task<> cancelled = Ticker(&ticks);
  runtime.Step(150);
  cancelled.Cancel();
  runtime.Step(500);
  EXPECT_EQ(ticks, 1);
  EXPECT_TRUE(cancelled.IsCancelled());

  int other = 0;
  {
    // Leaving this block destroys the task after its first tick, in the middle of its second wait.
    Task<> dropped = Ticker(&other);
    runtime.Step(100);
  }
  runtime.Step(500);
  EXPECT_EQ(other, 1);
  cancelled = Task<>();
  EXPECT_EQ(runtime.GetEngine().GetScheduler().PendingWaits(), 0u);
}

// Awaits through a pointer, so the caller keeps ownership and either side can be destroyed first.
Task<> AwaitMember(Task<>* member, bool* resumed) {
  co_await *member;
  *resumed = true;
}

TEST_F(TaskTest, AwaitingFrameDestroyedFirstLeavesTheAwaitedTaskRunnable) {
  int ticks = 0;
  Task<> member = Ticker(&ticks);
  bool resumed = false;
  {
    Task<> waiter = AwaitMember(&member, &resumed);
    runtime.Step(100);
  }
  runtime.Step(300);  // the ticker keeps going with no dangling continuation
  // One tick before the waiter was destroyed and three after it.
  EXPECT_EQ(ticks, 4);
  EXPECT_FALSE(resumed);
}

TEST_F(TaskTest, AwaitedTaskDestroyedFirstLeavesTheAwaitingFrameSafeToDestroy) {
  int ticks = 0;
  bool resumed = false;
  Task<> member = Ticker(&ticks);
  Task<> waiter = AwaitMember(&member, &resumed);
  runtime.Step(100);
  member = Task<>();  // the awaited frame goes while the waiter still hangs on it
  runtime.Step(300);
  EXPECT_EQ(ticks, 1);
  EXPECT_FALSE(resumed);
  waiter = Task<>();
  EXPECT_EQ(runtime.GetEngine().GetScheduler().PendingWaits(), 0u);
}

// Calls lastStep just before the coroutine ends, so the step can stop the parent while the child
// is still running.
Task<> FinishAfterAFrame(std::function<void()> lastStep) {
  co_await engine::NextFrame();
  lastStep();
}

Task<> AwaitFinisher(std::function<void()> lastStep, bool* resumed) {
  co_await FinishAfterAFrame(lastStep);
  *resumed = true;
}

TEST_F(TaskTest, ParentStoppedByItsChildsLastStepIsNotResumedWhenTheChildEnds) {
  engine::Scene& scene = runtime.GetEngine().Scenes().CreateScene("S");
  engine::GameObject& owner = scene.CreateGameObject("Owner");
  bool ownedResumed = false;
  AwaitFinisher([&owner] { engine::Destroy(owner); }, &ownedResumed).Forget(owner);

  bool cancelledResumed = false;
  // Declared before it is assigned so that the lambda can capture it. The eager start only reaches
  // NextFrame, so Cancel is called in a later frame, when the handle already holds the task.
  Task<> cancelled;
  cancelled = AwaitFinisher([&cancelled] { cancelled.Cancel(); }, &cancelledResumed);

  runtime.StepFrames(3);
  EXPECT_FALSE(ownedResumed) << "its owner was destroyed while it waited on the child";
  EXPECT_FALSE(cancelledResumed) << "it was cancelled while it waited on the child";
  EXPECT_EQ(runtime.GetEngine().GetScheduler().ForgottenCount(), 0u);
}

}  // namespace
