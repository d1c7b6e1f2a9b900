/*
 * Runs the state machine on a simulated clock and checks when queued steps start, how they end and
 * what the run reports. A step waits out its start delay, runs its action, and is then asked by
 * CompleteState whether to continue, restart or drop the rest of the queue; an end-callback step
 * first waits until its variable is invoked. The usual order is CreateFSM, EnqueueState, StartFSM,
 * then stepping the runtime until the returned task is done. The fixture's helpers build steps
 * that note the game time of each start.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/TestRuntime.h"
#include "src/framework/FiniteStateMachine.h"

namespace {

using game::CompleteStatusType;
using game::FiniteStateMachine;
using game::State;
using game::StateStatus;

// A step that answers from a script and can report any progress and description.
class ScriptedState : public State {
 public:
  ScriptedState(std::vector<CompleteStatusType> answers, State::Action action)
      : m_answers(std::move(answers)) {
    CreateState(std::move(action));
  }
  // Gives the scripted answers one at a time and Continue once they are used up, so an empty
  // script means a step that simply finishes. asked counts the calls, including those past the
  // end.
  CompleteStatusType CompleteState() override {
    ++asked;
    if (m_answers.empty())
      return CompleteStatusType::Continue;
    const auto answer = m_answers.front();
    m_answers.erase(m_answers.begin());
    return answer;
  }
  int ProgressValue() override { return progress; }
  std::string StateDescription() override { return description; }

  int asked = 0;
  int progress = 0;
  std::string description;

 private:
  std::vector<CompleteStatusType> m_answers;
};

class FiniteStateMachineTest : public ::testing::Test {
 protected:
  double Now() { return runtime.GetTime().GameMs(); }
  // A start action that records the game time it ran at.
  State::Action Mark(std::vector<double>& at) {
    // Keeps a reference to the list, so the list must outlive the run.
    return [this, &at] { at.push_back(Now()); };
  }
  std::shared_ptr<ScriptedState> Scripted(std::vector<CompleteStatusType> answers,
                                          std::vector<double>& at, int delay = 0) {
    auto state = std::make_shared<ScriptedState>(std::move(answers), Mark(at));
    state->AddStartDelayMilliseconds(delay);
    return state;
  }

  engine::TestRuntime runtime;
  FiniteStateMachine fsm;
};

TEST_F(FiniteStateMachineTest, AnEmptyQueueCompletesAtOnce) {
  fsm.CreateFSM();
  EXPECT_EQ(fsm.CurrentProgress(), 0) << "before any step";
  EXPECT_EQ(fsm.CurrentDescription(), "");
  auto run = fsm.StartFSM();
  EXPECT_TRUE(run.IsDone());
  EXPECT_TRUE(fsm.IsCompleted());
  EXPECT_EQ(fsm.CurrentProgress(), 100);
}

TEST_F(FiniteStateMachineTest, StartDelaysRunOnGameTimeAndPauseStepsWait) {
  std::vector<double> first, last;
  fsm.CreateFSM();
  fsm.EnqueueState(Mark(first), 0);
  fsm.EnqueueState(nullptr, 2000);  // a pause step
  auto replaced = Scripted({}, last, 500);
  replaced->AddStartDelayMilliseconds(200);  // replaces, does not add
  fsm.EnqueueState(replaced);
  auto run = fsm.StartFSM();

  runtime.Step(1000);
  runtime.GetTime().SetTimeScale(0.0f);  // game time stands still: so do the delays
  runtime.Step(5000);
  // About 1210 ms of delay were left when game time stopped; the 5000 ms stepped since must not
  // count towards them.
  EXPECT_TRUE(last.empty());
  runtime.GetTime().SetTimeScale(1.0f);
  ASSERT_TRUE(runtime.RunUntil([&] { return run.IsDone(); }));

  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0], 10) << "a delay of 0 still waits a frame";
  ASSERT_EQ(last.size(), 1u);
  // The last step starts at 2210: the pause takes 2000, and the second delay of 200 has replaced
  // the 500.
  EXPECT_EQ(last[0] - first[0], 2000 + 200);
  EXPECT_TRUE(fsm.IsCompleted());
}

TEST_F(FiniteStateMachineTest, RestartRunsTheStepAgainAfter3000MsWithoutAdvancing) {
  std::vector<double> at, after;
  fsm.CreateFSM();
  auto step = Scripted({CompleteStatusType::Restart, CompleteStatusType::Restart,
                        CompleteStatusType::Restart, CompleteStatusType::Continue},
                       at, 100);
  fsm.EnqueueState(step);
  fsm.EnqueueState(Mark(after), 0);
  auto run = fsm.StartFSM();

  ASSERT_TRUE(runtime.RunUntil([&] { return at.size() == 3; }, 20000));
  EXPECT_EQ(fsm.CurrentStep(), 1) << "a restart does not advance the step number";
  ASSERT_TRUE(runtime.RunUntil([&] { return run.IsDone(); }, 20000));
  // Each restart adds 3000 + 100 to the first start at 100. The fourth answer is Continue, which
  // lets the next step run.
  EXPECT_EQ(at, (std::vector<double>{100, 3200, 6300, 9400})) << "3000 ms plus its own delay";
  EXPECT_EQ(step->asked, 4);
  EXPECT_EQ(after.size(), 1u);
}

TEST_F(FiniteStateMachineTest, StopAllTasksDropsTheRestOfTheQueue) {
  std::vector<double> ran;
  fsm.CreateFSM();
  fsm.EnqueueState(Mark(ran), 0);
  fsm.EnqueueState(Scripted({CompleteStatusType::StopAllTasks}, ran));
  fsm.EnqueueState(Mark(ran), 0);
  fsm.EnqueueState(Mark(ran), 0);
  auto run = fsm.StartFSM();
  ASSERT_TRUE(runtime.RunUntil([&] { return run.IsDone(); }));
  // The first step and the stopping step itself, whose action runs before its answer is asked for;
  // the two behind it are dropped.
  EXPECT_EQ(ran.size(), 2u);
  EXPECT_TRUE(fsm.IsCompleted());
  EXPECT_EQ(fsm.CurrentProgress(), 100);
  EXPECT_EQ(fsm.CurrentDescription(), "");
}

TEST_F(FiniteStateMachineTest, AnEndCallbackStepRunsUntilItsVariableIsInvoked) {
  std::vector<std::string> log;
  State::EndCallback done = [&] { log.push_back("old content"); };
  std::vector<double> firstAt, secondAt;
  fsm.CreateFSM();
  // The variable itself is passed, not a copy: the step puts its own completion into it and still
  // runs the old content. Both steps share done, so the first invocation must not count as the end
  // of the second step.
  fsm.EnqueueState(Mark(firstAt), done, 0);
  fsm.EnqueueState(Mark(secondAt), done, 0);
  auto run = fsm.StartFSM();

  runtime.Step(100);
  ASSERT_EQ(firstAt.size(), 1u);
  EXPECT_TRUE(secondAt.empty()) << "the first step waits for its end callback";
  done();  // finishes the first; the completion that reaches the second is overwritten
  EXPECT_EQ(log, (std::vector<std::string>{"old content"}));
  runtime.Step(200);
  ASSERT_EQ(secondAt.size(), 1u);
  EXPECT_FALSE(run.IsDone()) << "the second step waits for the next invocation";
  done();
  ASSERT_TRUE(runtime.RunUntil([&] { return run.IsDone(); }));
  done();  // after the steps finished: only the old content runs
  EXPECT_EQ(log.size(), 3u);
}

TEST_F(FiniteStateMachineTest, AnEndCallbackInvokedInsideItsStartActionFinishesWithoutAFrame) {
  State::EndCallback done;
  std::vector<double> after;
  fsm.CreateFSM();
  // Captures done by reference, because the step fills it in later; a copy made here would still
  // be empty.
  fsm.EnqueueState([&] { done(); }, done, 0);
  fsm.EnqueueState(Mark(after), 0);
  auto run = fsm.StartFSM();
  ASSERT_TRUE(runtime.RunUntil([&] { return run.IsDone(); }));
  EXPECT_EQ(after, (std::vector<double>{20})) << "step 1 at 10 ms, step 2 one frame later";
}

// A force stop does not cut short a delay that is already running. Stopped at 50 ms, the 500 ms
// start delay still runs out and its action is called once. Stopped at 1000 ms, the restart wait
// lasts until 10 + 3000 = 3010, but the step is not run again. A step that is already running ends
// without its callback.
TEST_F(FiniteStateMachineTest, ForceStopEndsTheRunInEachPhase) {
  enum class Phase { Running, StartDelay, RestartWait };
  struct Case {
    const char* name;
    Phase phase;
    double stopAtMs;
    size_t expectedStarts;
    double earliestEndMs;
  };
  const Case cases[] = {
      {"while the step runs", Phase::Running, 100, 1, 100},
      {"during the start delay: the action still runs once", Phase::StartDelay, 50, 1, 500},
      {"during the restart wait: no second run", Phase::RestartWait, 1000, 1, 3010},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::TestRuntime local;
    FiniteStateMachine machine;
    std::vector<double> starts, later;
    // Nothing invokes this, so the step that uses it stays running until it is force-stopped.
    State::EndCallback never;
    const auto mark = [&] { starts.push_back(local.GetTime().GameMs()); };
    machine.CreateFSM();
    std::shared_ptr<ScriptedState> restarting;
    switch (c.phase) {
      case Phase::Running:
        machine.EnqueueState(mark, never, 0);
        break;
      case Phase::StartDelay:
        machine.EnqueueState(mark, 500);
        break;
      case Phase::RestartWait:
        restarting = std::make_shared<ScriptedState>(
            std::vector<CompleteStatusType>{CompleteStatusType::Restart}, mark);
        machine.EnqueueState(restarting);
        break;
    }
    machine.EnqueueState([&] { later.push_back(0); }, 0);
    auto run = machine.StartFSM();
    local.Step(c.stopAtMs);
    machine.ForceStopFSM();
    ASSERT_TRUE(local.RunUntil([&] { return run.IsDone(); }, 10000));
    EXPECT_GE(local.GetTime().GameMs(), c.earliestEndMs);
    EXPECT_EQ(starts.size(), c.expectedStarts);
    EXPECT_TRUE(later.empty());
    EXPECT_TRUE(machine.IsCompleted()) << "a force stop reports completion";
    EXPECT_EQ(machine.CurrentProgress(), 100);
    if (restarting) {
      EXPECT_EQ(restarting->asked, 1);
    }

    auto again = machine.StartFSM();  // still force-stopped: ends at once
    EXPECT_TRUE(again.IsDone());
    machine.CreateFSM();
    machine.EnqueueState([&] { later.push_back(1); }, 0);
    auto fresh = machine.StartFSM();
    ASSERT_TRUE(local.RunUntil([&] { return fresh.IsDone(); }));
    EXPECT_EQ(later.size(), 1u) << "CreateFSM makes the machine runnable again";
  }
}

// The finished steps plus the current one's share, clamped to 0..100, are divided by the step
// count and cut to an integer: step 2 of 4 at 50 gives 1.5 / 4 = 37.5 percent, so 37. Float
// rounding can show where the exact result is whole: step 6 of 25 at 0 is exactly 20 but gives 19,
// and step 3 of 3 at 100 gives 99.
TEST_F(FiniteStateMachineTest, ProgressIsComputedInSinglePrecision) {
  struct Case {
    int steps;
    int current;  // 1-based
    int value;
    int expected;
  };
  const Case cases[] = {
      {4, 2, 50, 37}, {4, 1, 0, 0},   {4, 1, 150, 25}, {4, 3, -5, 50}, {3, 3, 100, 99},
      {25, 2, 0, 4},  {25, 6, 0, 19}, {25, 6, 50, 21}, {1, 1, 99, 99},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.steps) + " steps, step " + std::to_string(c.current) +
                 " reports " + std::to_string(c.value));
    engine::TestRuntime local;
    FiniteStateMachine machine;
    // Sized before the loop, since each step is tied to its slot in here; a vector that grew would
    // move the callbacks away.
    std::vector<State::EndCallback> ends(static_cast<size_t>(c.steps));
    std::vector<std::shared_ptr<ScriptedState>> states;
    machine.CreateFSM();
    for (int i = 0; i < c.steps; ++i) {
      auto state = std::make_shared<ScriptedState>(std::vector<CompleteStatusType>{}, nullptr);
      // Replaces the setup made by the constructor with one that has an end callback, so the step
      // stays running until its slot is called.
      state->CreateState(nullptr, ends[static_cast<size_t>(i)]);
      state->description = "step " + std::to_string(i + 1);
      states.push_back(state);
      machine.EnqueueState(state);
    }
    auto run = machine.StartFSM();
    const auto running = [&](int index) {
      return local.RunUntil([&] {
        return states[static_cast<size_t>(index)]->CurrentStatus() == StateStatus::Running;
      });
    };
    ASSERT_TRUE(running(0));
    // Finishes the steps before the one under test, waiting each time for the next to run. current
    // is 1-based, the lists are 0-based.
    for (int i = 0; i + 1 < c.current; ++i) {
      ends[static_cast<size_t>(i)]();
      ASSERT_TRUE(running(i + 1));
    }
    local.StepFrames(1);
    states[static_cast<size_t>(c.current - 1)]->progress = c.value;
    EXPECT_EQ(machine.CurrentStep(), c.current);
    EXPECT_EQ(machine.CurrentProgress(), c.expected);
    EXPECT_EQ(machine.CurrentDescription(), "step " + std::to_string(c.current));
    // The current step's callback is not invoked, so without a force stop the run would not end.
    machine.ForceStopFSM();
    ASSERT_TRUE(local.RunUntil([&] { return run.IsDone(); }));
  }
}

TEST_F(FiniteStateMachineTest, AnExceptionFromAStartActionFailsTheRun) {
  std::vector<double> after;
  fsm.CreateFSM();
  fsm.EnqueueState([] { throw std::runtime_error("start failed"); }, 0);
  fsm.EnqueueState(Mark(after), 0);
  auto run = fsm.StartFSM();
  ASSERT_TRUE(runtime.RunUntil([&] { return run.IsDone(); }));
  EXPECT_TRUE(run.HasFailed());
  // The exception is kept in the task and thrown again by Result. Unlike a force stop, a failed
  // run does not count as completed.
  EXPECT_THROW(run.Result(), std::runtime_error);
  EXPECT_FALSE(fsm.IsCompleted());
  EXPECT_TRUE(after.empty());
}

TEST_F(FiniteStateMachineTest, StepsEnqueuedDuringTheRunAlsoRun) {
  std::vector<double> late;
  fsm.CreateFSM();
  // No other step is queued while this action runs, so the machine has to look at the queue again
  // after the step ends instead of fixing the number of steps at the start.
  fsm.EnqueueState([&] { fsm.EnqueueState(Mark(late), 0); }, 0);
  auto run = fsm.StartFSM();
  ASSERT_TRUE(runtime.RunUntil([&] { return run.IsDone(); }));
  EXPECT_EQ(late.size(), 1u);
}

}  // namespace
