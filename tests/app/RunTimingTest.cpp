#include <gtest/gtest.h>

#include "app/RunTiming.h"
#include "platform/net/RoundTrips.h"

namespace {

using std::chrono::milliseconds;

// Idle time between frames goes to the round trips when a transfer was under way at the end of
// the frame before, or began and ended meanwhile; else to the imposed waits.
TEST(RunTimingTest, IdleTimeIsSplitByWhetherAServerWasAwaited) {
  app::RunTiming timing;
  auto now = app::RunTiming::Clock::now();
  timing.FrameStarted(now);
  const double setup = timing.OwnMs();  // from the process start to the first frame
  // The loader's work before any clock of ours could be read is part of it.
  EXPECT_GT(timing.LoaderMs(), 0.0);
  EXPECT_GE(setup, timing.LoaderMs());
  EXPECT_GE(timing.OwnCpuMs(), timing.LoaderMs()) << "the CPU time holds the loader's too";
  timing.FrameWorked(now += milliseconds(4));

  timing.FrameStarted(now += milliseconds(12));  // nothing under way: an imposed wait
  net::RoundTrips::Began();
  timing.FrameWorked(now += milliseconds(5));

  timing.FrameStarted(now += milliseconds(11));  // the transfer was under way
  net::RoundTrips::Ended();
  timing.FrameWorked(now += milliseconds(3));

  timing.FrameStarted(now += milliseconds(13));  // it ended in the frame's work: a wait again
  timing.FrameWorked(now += milliseconds(2));
  net::RoundTrips::Began();  // one begun and done in the idle time, on another thread
  net::RoundTrips::Ended();
  timing.FrameStarted(now += milliseconds(7));

  EXPECT_NEAR(timing.OwnMs() - setup, 4 + 5 + 3 + 2, 1e-6);
  EXPECT_NEAR(timing.ImposedWaitMs(), 12 + 13, 1e-6);
  EXPECT_NEAR(timing.RoundTripMs(), 11 + 7, 1e-6);
}

}  // namespace
