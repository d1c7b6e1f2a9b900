/*
 * Feeds marked-up strings to the parser and compares the visible text and the colour runs it
 * returns with literal expectations. Escape is checked through the parser too: its output, parsed
 * alone and inside a colour tag, must show the original string. ColorAt gets hand-made runs
 * instead, so its cases do not depend on parsing. Run positions are half-open code point ranges in
 * the visible text, counted after tags and entities have been taken out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/RichText.h"

namespace {

using render::Color;
using render::RichText;
using ColorRun = RichText::Run;

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};
// Alpha byte 80 hex is 128 / 255, about 0.502, so writing 0.5 here would not be the same value.
constexpr Color kHalfBlue{0, 0, 1, 0x80 / 255.0f};

// Serves the failure message of a run comparison; an empty list gives an empty string.
std::string Describe(const std::vector<ColorRun>& runs) {
  std::string out;
  for (const ColorRun& run : runs)
    out += "[" + std::to_string(run.begin) + "," + std::to_string(run.end) + ") " +
           std::to_string(run.color.r) + " " + std::to_string(run.color.g) + " " +
           std::to_string(run.color.b) + " " + std::to_string(run.color.a) + "; ";
  return out;
}

struct ParseCase {
  const char* markup;
  const char* visible;
  // Positions refer to `visible`, not to `markup`: in "a red b" the word starts at 2 and ends
  // before 5, however long the tags around it were.
  std::vector<ColorRun> runs;
};

TEST(RichTextTest, TakesWellFormedTagsOutAndLeavesEveryOtherCharacterShown) {
  // A closing tag pairs with the nearest opener still waiting. With two openers and one closer,
  // the green opener is paired and the red one stays as its 15 written characters, so the run over
  // the letter after it is 15 to 16.
  const ParseCase cases[] = {
      {"", "", {}},
      {"plain words", "plain words", {}},
      {"a <color=#FF0000>red</color> b", "a red b", {{2, 5, kRed}}},
      {"<color=#ff0000>lower-case hex</color>", "lower-case hex", {{0, 14, kRed}}},
      // Nested: the inner colour wins inside, the outer one resumes after it.
      {"<color=#FF0000>r<color=#00FF00>gg</color>r</color>",
       "rggr",
       {{0, 1, kRed}, {1, 3, kGreen}, {3, 4, kRed}}},
      {"<color=#0000FF80>half</color>", "half", {{0, 4, kHalfBlue}}},
      // Runs count code points, not bytes.
      {"報酬<color=#FF0000>コイン</color>!", "報酬コイン!", {{2, 5, kRed}}},
      {"<color=#FF0000></color>x", "x", {}},
      // What pairs with nothing is shown as written.
      {"<color=#FF0000>unclosed", "<color=#FF0000>unclosed", {}},
      {"stray</color> close", "stray</color> close", {}},
      {"<color=#FF0000>a</color></color>", "a</color>", {{0, 1, kRed}}},
      {"<color=#FF0000><color=#00FF00>a</color>", "<color=#FF0000>a", {{15, 16, kGreen}}},
      // Malformed or unknown tags are text.
      {"<color=#FF00>short</color>", "<color=#FF00>short</color>", {}},
      {"<color=#FF00000>seven</color>", "<color=#FF00000>seven</color>", {}},
      {"<color=#GG0000>bad</color>", "<color=#GG0000>bad</color>", {}},
      {"<color=red>named</color>", "<color=red>named</color>", {}},
      {"<color=#FF0000 >space</color>", "<color=#FF0000 >space</color>", {}},
      {"<b>bold</b>", "<b>bold</b>", {}},
      {"<color=#FF0000", "<color=#FF0000", {}},
      {"a < b > c", "a < b > c", {}},
      {"<<color=#FF0000>x</color>", "<x", {{1, 2, kRed}}},
      // Entities, and an ampersand that starts none.
      {"&lt;color=#FF0000&gt;x", "<color=#FF0000>x", {}},
      {"fish &amp; chips & peas &copy;", "fish & chips & peas &copy;", {}},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.markup);
    const RichText parsed = RichText::Parse(c.markup);
    EXPECT_EQ(parsed.Text(), c.visible);
    EXPECT_EQ(parsed.Runs(), c.runs) << Describe(parsed.Runs());
  }
}

TEST(RichTextTest, BrokenUtf8StaysOneCodePointPerBadByteAroundTags) {
  // A lead byte before a tag and its continuations after it must not join into one character:
  // the runs would then point past the end of the text.
  const RichText parsed = RichText::Parse("\xE3<color=#FF0000>\x81\x82</color>");
  // Each bad byte becomes its own U+FFFD, three bytes long in UTF-8. The lead byte is code point 0
  // and the two continuations are 1 and 2, hence the run 1 to 3; joined, they would form a single
  // character.
  EXPECT_EQ(parsed.Text(), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(parsed.Runs(), (std::vector<ColorRun>{{1, 3, kRed}}));
}

TEST(RichTextTest, EscapedOutsideTextShowsExactlyAsWritten) {
  const char* names[] = {
      "<color=#f00>x", "</color>",       "&lt;", "a&b", "<color=#FF0000>x</color>",
      "<<>>&&",        "ユーザー<名前>", ""};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const RichText alone = RichText::Parse(RichText::Escape(name));
    EXPECT_EQ(alone.Text(), name);
    EXPECT_TRUE(alone.Runs().empty());
    // Inside the game's own tag it takes that colour and cannot end it early.
    const RichText inside =
        RichText::Parse("<color=#00FF00>" + RichText::Escape(name) + "</color>!");
    EXPECT_EQ(inside.Text(), std::string(name) + "!");
    // This is a byte count, so it serves only to tell an empty name from the rest. An empty name
    // leaves nothing inside the tag and therefore no run to look at.
    const size_t length = RichText::Parse(RichText::Escape(name)).Text().size();
    if (length > 0) {
      // Fatal on purpose: the next checks index the first run.
      ASSERT_EQ(inside.Runs().size(), 1u);
      EXPECT_EQ(inside.Runs()[0].begin, 0u);
      EXPECT_EQ(inside.Runs()[0].color, kGreen);
    }
  }
}

TEST(RichTextTest, ColorAtKeepsTheLabelsAlphaAndFallsBackToItsColour) {
  // The gap between 5 and 7 tests an index that lies between runs.
  const std::vector<ColorRun> runs{{2, 4, kRed}, {4, 5, kHalfBlue}, {7, 8, kGreen}};
  const Color base{0.2f, 0.3f, 0.4f, 0.5f};
  struct Case {
    size_t index;
    Color expected;
  };
  // A run replaces red, green and blue, while its alpha is multiplied by the base's: index 4 gives
  // 0.502 x 0.5, about 0.251. Ends are exclusive, so 4 belongs to the second run and 5 and 8 to
  // none.
  const Case cases[] = {
      {0, base},
      {2, {1, 0, 0, 0.5f}},
      {3, {1, 0, 0, 0.5f}},
      {4, {0, 0, 1, 0x80 / 255.0f * 0.5f}},
      {5, base},
      {7, {0, 1, 0, 0.5f}},
      {8, base},
      {100, base},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(RichText::ColorAt(runs, c.index, base), c.expected);
  }
  EXPECT_EQ(RichText::ColorAt({}, 0, base), base);
}

}  // namespace
