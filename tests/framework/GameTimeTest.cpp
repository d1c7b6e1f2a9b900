/*
 * Checks GameTime, which adds a server offset to the device clock and also converts timestamps to
 * local dates. Each test pins the runtime's device clock, feeds a server time to
 * UpdateTimeDifference and compares the millisecond and second readings, which are derived
 * separately and can disagree by a second.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/engine/TestRuntime.h"
#include "src/framework/GameTime.h"

namespace {

using game::GameTime;

class GameTimeTest : public ::testing::Test {
 protected:
  GameTimeTest() { runtime.GetClock().SetUtcNowMs(kDeviceMs); }

  static constexpr int64_t kDeviceMs = 1767225600250;  // a quarter second past a boundary
  engine::TestRuntime runtime;
  GameTime clock;
};

TEST_F(GameTimeTest, IsTheDeviceClockBeforeAnyReply) {
  EXPECT_EQ(clock.NowSec(), kDeviceMs / 1000);
  EXPECT_EQ(clock.Now(), kDeviceMs);
}

TEST_F(GameTimeTest, OffsetsFollowTheServerAndTruncateTowardZero) {
  struct Case {
    int64_t serverMinusDeviceMs;
    int64_t expectedSeconds;
  };
  // Division drops the fraction toward zero: -1500 ms gives -1 s, where rounding down would give
  // -2, and -999 ms gives 0.
  const Case cases[] = {{1500, 1}, {-1500, -1}, {-999, 0}, {999, 0}, {0, 0}, {-86400000, -86400}};
  for (const auto& c : cases) {
    clock.UpdateTimeDifference(kDeviceMs + c.serverMinusDeviceMs);
    EXPECT_EQ(clock.DifferenceMs(), c.serverMinusDeviceMs);
    EXPECT_EQ(clock.DifferenceSec(), c.expectedSeconds) << c.serverMinusDeviceMs;
    EXPECT_EQ(clock.Now(), kDeviceMs + c.serverMinusDeviceMs);
    // Both parts are truncated before they are added. With +999 ms, Now() is 1249 ms past the
    // boundary, yet NowSec() adds 0 and stays on the device's second.
    EXPECT_EQ(clock.NowSec(), kDeviceMs / 1000 + c.expectedSeconds);
  }
}

TEST_F(GameTimeTest, NowSecKeepsTheDeviceSecondBoundary) {
  runtime.GetClock().SetUtcNowMs(1000000500);
  // The offset is 900 ms, which is 0 whole seconds, so NowSec() gives 1000000 although Now()
  // already lies in second 1000001.
  clock.UpdateTimeDifference(1000001400);
  EXPECT_EQ(clock.NowSec(), 1000000);
  EXPECT_EQ(clock.Now(), 1000001400);

  runtime.Step(600);  // the device crosses its boundary; the server offset is still 0 s
  EXPECT_EQ(clock.NowSec(), 1000001);
}

TEST_F(GameTimeTest, ExtremeServerTimesSaturateInsteadOfOverflowing) {
  clock.UpdateTimeDifference(std::numeric_limits<int64_t>::min());
  EXPECT_EQ(clock.DifferenceMs(), std::numeric_limits<int64_t>::min());
  // Subtracting the device time from the minimum would overflow, so the offset stops at the
  // minimum and Now() lies kDeviceMs above it.
  EXPECT_EQ(clock.Now(), std::numeric_limits<int64_t>::min() + kDeviceMs);
  clock.UpdateTimeDifference(std::numeric_limits<int64_t>::max());
  EXPECT_EQ(clock.Now(), std::numeric_limits<int64_t>::max());
}

TEST_F(GameTimeTest, UnixTimeStampConvertsToTheDeviceZone) {
  struct Case {
    int64_t timestamp;
    int32_t offsetSeconds;
    GameTime::DateTime expected;
  };
  // The rows cover a shift ahead of the epoch, one back into the previous year, a leap day plus
  // 3723 s (1 h 2 min 3 s), and the last second of a year.
  const Case cases[] = {
      {0, 9 * 3600, {1970, 1, 1, 9, 0, 0}},
      {0, -5 * 3600, {1969, 12, 31, 19, 0, 0}},
      {951782400 + 3723, 0, {2000, 2, 29, 1, 2, 3}},
      {1767225599, 0, {2025, 12, 31, 23, 59, 59}},
  };
  for (const auto& c : cases) {
    runtime.GetDevice().localOffsetSeconds = c.offsetSeconds;
    EXPECT_EQ(GameTime::UnixTimeStampToDateTime(c.timestamp), c.expected) << c.timestamp;
  }
}

}  // namespace
