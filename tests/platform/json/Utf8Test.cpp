#include <gtest/gtest.h>

#include "platform/json/Utf8.h"

namespace {

TEST(Utf8Test, WellFormedTextIsKept) {
  const std::string text = "plain \xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x98\x80";
  EXPECT_TRUE(json::Utf8::IsValid(text));
  EXPECT_EQ(json::Utf8::Sanitize(text), text);
}

TEST(Utf8Test, IllFormedSequencesBecomeReplacementCharacters) {
  struct Case {
    std::string in;
    std::string out;
  };
  const std::string r = "\xEF\xBF\xBD";
  for (const Case& c : {Case{"a\xFF"
                             "b",
                             "a" + r + "b"},
                        Case{"\xC3", r},                             // cut off
                        Case{"\xC0\xAF", r + r},                     // overlong
                        Case{"\xED\xA0\x80", r + r + r},             // encoded surrogate
                        Case{"\xF4\x90\x80\x80", r + r + r + r}}) {  // above U+10FFFF
    EXPECT_FALSE(json::Utf8::IsValid(c.in));
    EXPECT_EQ(json::Utf8::Sanitize(c.in), c.out);
  }
}

}  // namespace
