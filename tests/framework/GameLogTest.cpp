/*
 * Captures what GameLog writes and checks the level and the final text of each line.
 */
#include <gtest/gtest.h>

#include "platform/engine/LogCapture.h"
#include "src/framework/GameLog.h"

namespace {

using engine::LogLevel;
using game::GameLog;

TEST(GameLogTest, WritesAtEachLevelAndFormatsSafely) {
  engine::LogCapture log;
  GameLog::Log("plain {0}");
  GameLog::LogFormat("coins {0:N0} of {1}", {1234567, "player"});
  // Only argument 0 is given, so {2} has nothing to take and must stay in the text instead of
  // failing.
  GameLog::LogWarningFormat("missing {2}", {1});
  GameLog::LogErrorFormat("{0}%", {50});

  const auto lines = log.Lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].level, LogLevel::Info);
  EXPECT_EQ(lines[0].text, "plain {0}") << "the plain form does not format";
  EXPECT_EQ(lines[1].text, "coins 1,234,567 of player");
  EXPECT_EQ(lines[2].level, LogLevel::Warning);
  EXPECT_EQ(lines[2].text, "missing {2}");
  EXPECT_EQ(lines[3].level, LogLevel::Error);
  EXPECT_EQ(lines[3].text, "50%");
}

}  // namespace
