#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/json/Reader.h"
#include "platform/json/Utf8.h"

namespace {

// What a text member decodes to when the raw bytes stand between its quotes.
std::optional<std::string> Decoded(const std::string& bytes) {
  std::optional<std::string> text;
  if (!json::Reader::Read("\"" + bytes + "\"", text))
    return std::nullopt;
  return text;
}

TEST(Utf8Test, WellFormedTextIsKept) {
  const std::string text = "plain \xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x98\x80 \xEF\xBF\xBF";
  EXPECT_TRUE(json::Utf8::IsValid(text));
  EXPECT_EQ(Decoded(text), text);
}

TEST(Utf8Test, IllFormedSequencesInTextBecomeReplacementCharacters) {
  struct Case {
    std::string in;
    std::string out;
  };
  const std::string r = "\xEF\xBF\xBD";
  for (const Case& c : {Case{"a\xFF"
                             "b",
                             "a" + r + "b"},
                        Case{"\xC3", r},                          // cut off by the quote
                        Case{"\x80\xBF", r + r},                  // lone continuations
                        Case{"\xC0\xAF", r + r},                  // overlong
                        Case{"\xE0\x80\xAF", r + r + r},          // overlong, three bytes
                        Case{"\xED\xA0\x80", r + r + r},          // encoded surrogate
                        Case{"\xF4\x90\x80\x80", r + r + r + r},  // above U+10FFFF
                        Case{"\xE6\x97"
                             "\\n",
                             r + r + "\n"},  // cut off by an escape
                        Case{"x\xF0\x9F\x98"
                             "y",
                             "x" + r + r + r + "y"}}) {
    EXPECT_FALSE(json::Utf8::IsValid(c.in));
    EXPECT_EQ(Decoded(c.in), c.out) << c.in;
  }
}

// Strings of the public accept/reject suite that the one-pass decoding touches.
TEST(Utf8Test, StringsKeepTheirAcceptAndRejectVerdicts) {
  const std::string accepted[] = {
      R"(["\u0060\u012a\u12AB"])",
      R"(["\uD801\udc37"])",
      R"(["\ud83d\ude39\ud83d\udc8d"])",
      R"(["\"\\\/\b\f\n\r\t"])",
      R"(["\u0000"])",
      R"(["\uDBFF\uDFFF"])",
      "[\"\xE2\x82\xAC\xF0\x9D\x84\x9E\"]",
      "[\"\x7F\"]",
      R"(["\uD800"])",  // escaped lone surrogates are tolerated (U+FFFD)
      R"(["\uDd1e\uD834"])",
      R"(["a\uD800\uD800b"])",
      "[\"\xFF\"]",  // repaired, not refused
  };
  const std::string rejected[] = {
      R"(["\uD800\"])",    R"(["\u00A"])", R"(["\x00"])", R"(["\a"])", R"(["\uqqqq"])",
      R"(["\012"])",       "[\"\t\"]",     "[\"a\x01\"]", R"(["\)",    R"(["abc)",
      R"(['single'])",
      "[\"\\\xC3\xA5\"]",             // an escape of a non-ASCII byte
      "[\"\\u\xC3\xA5\"]", "[\xFF]",  // outside a string
  };
  for (const std::string& text : accepted) {
    json::Reader reader(text);
    EXPECT_TRUE(reader.SkipValue() && reader.AtEnd()) << text;
  }
  for (const std::string& text : rejected) {
    json::Reader reader(text);
    EXPECT_FALSE(reader.SkipValue() && reader.AtEnd()) << text;
  }
}

}  // namespace
