/*
 * Checks that parsing JSON text into a value tree keeps members in their written order and gives
 * typed access to what they hold, and that malformed text is refused with a message naming the
 * fault and its line.
 */
#include "platform/json/Value.h"

#include <gtest/gtest.h>

namespace {

TEST(JsonValueTest, KeepsMembersInOrderWithEveryKind) {
  std::string error;
  auto value =
      json::Value::Parse(R"({"z": 1.5, "a": [true, null, "x\u00e9"], "m": {"inner": -2}})", error);
  ASSERT_TRUE(value) << error;
  ASSERT_EQ(value->Members().size(), 3u);
  EXPECT_EQ(value->Members()[0].first, "z");
  EXPECT_EQ(value->Members()[1].first, "a");
  EXPECT_DOUBLE_EQ(value->Find("z")->AsNumber(), 1.5);
  const auto& items = value->Find("a")->Items();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_TRUE(items[0].AsBool());
  EXPECT_TRUE(items[1].IsNull());
  EXPECT_EQ(items[2].AsString(), "x\xc3\xa9");
  EXPECT_DOUBLE_EQ(value->Find("m")->Find("inner")->AsNumber(), -2);
  EXPECT_EQ(value->Find("missing"), nullptr);
}

TEST(JsonValueTest, RefusesWhatAHandWrittenFileGetsWrongAndSaysOnWhichLine) {
  struct Case {
    std::string text;
    const char* error;
  };
  const Case cases[] = {
      {"{\n  \"a\": 1,\n  \"a\": 2\n}", "member \"a\" given twice on line 3"},
      {"{\n  \"a\": 1,\n}", "syntax error on line 3"},
      {"[1, 2] 3", "text after the end of the document on line 1"},
      {"", "syntax error on line 1"},
      {"{\"a\": tru}", "syntax error on line 1"},
      {std::string(100, '['), "nesting too deep on line 1"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(json::Value::Parse(c.text, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

}  // namespace
