/*
 * Checks line breaking, the choice of font face per character, wrapping, truncation and measuring
 * of text. The break rules are tested on pairs of characters and need no fonts; the other tests
 * lay text out through the fixture and read its lines and glyphs back, and are skipped where
 * either font is missing. A glyph carries its code point, face, position and index into the
 * decoded text, which ties the layout to its source.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/Utf8.h"
#include "platform/render/sdl/FontSet.h"
#include "platform/render/sdl/LineBreaker.h"
#include "platform/render/sdl/SdlTextMeasurer.h"
#include "platform/render/sdl/TextLayout.h"

namespace {

using render::FontSet;
using render::LineBreaker;
using render::TextLayout;

std::string LineText(const TextLayout::Line& line) {
  std::string text;
  for (const TextLayout::Glyph& glyph : line.glyphs)
    render::Utf8::Append(text, glyph.codePoint);
  return text;
}

class TextLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (fonts.Latin() == FontSet::kNoFace || fonts.Japanese() == FontSet::kNoFace)
      GTEST_SKIP() << "the Latin and Japanese fonts of scripts/setup are not installed";
  }

  // A wrap of 0 turns wrapping off, so such a text breaks at its newlines alone.
  TextLayout Lay(const std::string& text, float wrap, float size = 20) {
    return TextLayout::Lay(fonts, text, FontSet::kNoFace, size, wrap, 0);
  }

  FontSet fonts{render::FontLocator::Find()};
};

TEST(LineBreakerTest, BreaksAfterSpacesAndAroundCjkButKeepsClosingMarks) {
  struct Case {
    char32_t previous;
    char32_t current;
    bool canBreak;
  };
  // A break may follow a space, the wide ideographic one included, but not come before one.
  // Closing marks and small kana may not begin a line, an opening bracket may not end one, and the
  // long vowel mark allows a break after it.
  const Case cases[] = {
      {U' ', U'a', true},    {U'a', U'b', false},   {U'a', U' ', false},   {U'日', U'本', true},
      {U'a', U'日', true},   {U'日', U'a', true},   {U'本', U'。', false}, {U'は', U'ょ', false},
      {U'「', U'日', false}, {U'日', U'」', false}, {U'ー', U'ト', true},  {U'　', U'日', true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LineBreaker::CanBreakBefore(c.previous, c.current), c.canBreak)
        << static_cast<uint32_t>(c.previous) << " " << static_cast<uint32_t>(c.current);
  }
}

TEST_F(TextLayoutTest, PicksTheFaceThatHasTheGlyph) {
  EXPECT_EQ(fonts.FaceFor(U'A', FontSet::kNoFace), fonts.Latin());
  EXPECT_EQ(fonts.FaceFor(U'あ', FontSet::kNoFace), fonts.Japanese());
  EXPECT_EQ(fonts.FaceFor(U'漢', FontSet::kNoFace), fonts.Japanese());
  // A line mixes faces code point by code point.
  const TextLayout layout = Lay("Lv.3 ゴールド", 0);
  ASSERT_EQ(layout.Lines().size(), 1u);
  const auto& glyphs = layout.Lines()[0].glyphs;
  EXPECT_EQ(glyphs.front().face, fonts.Latin());
  EXPECT_EQ(glyphs.back().face, fonts.Japanese());
  for (size_t i = 1; i < glyphs.size(); ++i)
    EXPECT_GT(glyphs[i].x, glyphs[i - 1].x);
}

TEST_F(TextLayoutTest, WrapsEnglishAtSpacesAndJapaneseBetweenCharacters) {
  const float wrap = 120;
  const TextLayout english = Lay("The quick brown fox jumps over the lazy dog", wrap);
  ASSERT_GT(english.Lines().size(), 2u);
  for (const auto& line : english.Lines()) {
    EXPECT_LE(line.width, wrap + 0.01f) << LineText(line);
    const std::string text = LineText(line);
    EXPECT_NE(text.front(), ' ') << text;  // the break's space stays behind
  }
  // Words stay whole: every line breaks at a space.
  const std::string words = " The quick brown fox jumps over the lazy dog ";
  for (const auto& line : english.Lines()) {
    std::string text = LineText(line);
    while (!text.empty() && text.back() == ' ')
      text.pop_back();
    // The spaces added at both ends let the first and last word match like the others. A line cut
    // inside a word, such as "The qui", would be searched as " The qui ", which does not occur.
    EXPECT_NE(words.find(" " + text + " "), std::string::npos) << text;
  }

  const TextLayout japanese = Lay("今日はとても良い天気ですね。散歩に行きましょう。", wrap);
  ASSERT_GT(japanese.Lines().size(), 2u);
  for (const auto& line : japanese.Lines()) {
    EXPECT_LE(line.width, wrap + 0.01f) << LineText(line);
    EXPECT_FALSE(LineBreaker::MayNotStartLine(line.glyphs.front().codePoint)) << LineText(line);
  }
}

TEST_F(TextLayoutTest, BreaksAWordWiderThanTheBoxAndHonoursNewlines) {
  const TextLayout layout = Lay("Supercalifragilistic\nok", 60);
  // The long word needs at least two lines of width 60, and the newline adds one more.
  ASSERT_GE(layout.Lines().size(), 3u);
  EXPECT_EQ(LineText(layout.Lines().back()), "ok");
  for (const auto& line : layout.Lines())
    EXPECT_LE(line.width, 60.01f);
  // Two newlines in a row keep an empty line between them, hence three lines, while empty text
  // gives no line at all.
  EXPECT_EQ(Lay("a\n\nb", 0).Lines().size(), 3u);
  EXPECT_EQ(Lay("", 100).Lines().size(), 0u);
}

// Colours are looked up by a glyph's place in the text, across wraps, skipped spaces and
// newlines alike.
TEST_F(TextLayoutTest, EveryGlyphKnowsWhichCodePointOfTheTextItIs) {
  const std::string text = "alpha beta gamma\n今日はとても良い天気ですね delta";
  const std::vector<char32_t> points = render::Utf8::Decode(text);
  const TextLayout layout = Lay(text, 70);
  ASSERT_GT(layout.Lines().size(), 3u);
  size_t previous = 0;
  bool first = true;
  for (const TextLayout::Line& line : layout.Lines()) {
    for (const TextLayout::Glyph& glyph : line.glyphs) {
      // The index counts code points, not bytes: 日 after the newline has index 18 here, though it
      // starts at byte 20. A failure has to stop the test, since the next line indexes points with
      // it.
      ASSERT_LT(glyph.index, points.size());
      EXPECT_EQ(glyph.codePoint, points[glyph.index]) << glyph.index;
      // Indices grow strictly but may jump over newlines and skipped spaces. The first glyph is
      // exempt because its index 0 is not greater than the starting value 0.
      EXPECT_TRUE(first || glyph.index > previous) << "in order";
      previous = glyph.index;
      first = false;
    }
  }
}

TEST_F(TextLayoutTest, TruncatesToTheBoxWithAnEllipsis) {
  TextLayout layout = Lay("one two three four five six seven eight nine ten", 80);
  const size_t all = layout.Lines().size();
  ASSERT_GT(all, 2u);
  const float twoLines = layout.HeightOf(2);
  // The extra 1 keeps rounding from costing the second line, while a third line of size 20 text
  // still does not fit.
  layout.Truncate(fonts, 80, twoLines + 1, true);
  ASSERT_EQ(layout.Lines().size(), 2u);
  EXPECT_EQ(layout.Lines().back().glyphs.back().codePoint, U'…');
  EXPECT_LE(layout.Lines().back().width, 80.01f);
  // The ellipsis takes the colour of the character it follows.
  const auto& kept = layout.Lines().back().glyphs;
  // Guards kept.size() - 2 against unsigned underflow. The ellipsis repeats the index before it,
  // so indices no longer grow strictly once a layout is truncated.
  ASSERT_GE(kept.size(), 2u);
  EXPECT_EQ(kept.back().index, kept[kept.size() - 2].index);

  TextLayout fits = Lay("short", 80);
  fits.Truncate(fonts, 80, 100, true);
  EXPECT_EQ(LineText(fits.Lines()[0]), "short");
}

TEST_F(TextLayoutTest, MeasurerReportsTheLaidOutExtent) {
  render::SdlTextMeasurer measurer(std::make_shared<FontSet>(render::FontLocator::Find()));
  const TextLayout layout = Lay("Hello world, こんにちは", 100);
  const render::Vector2 size = measurer.Measure("Hello world, こんにちは", nullptr, 20, 100, 0);
  EXPECT_FLOAT_EQ(size.x, layout.Width());
  EXPECT_FLOAT_EQ(size.y, layout.Height());
  EXPECT_GT(layout.Lines().size(), 1u);
  // Extra line spacing grows only the gaps between lines.
  const render::Vector2 spaced = measurer.Measure("a\nb", nullptr, 20, 0, 50);
  const render::Vector2 plain = measurer.Measure("a\nb", nullptr, 20, 0, 0);
  // Spacing counts as a percentage of the font size: 50 percent of 20 adds 10 to the single gap
  // between two lines.
  EXPECT_NEAR(spaced.y - plain.y, 10.0f, 0.01f);
  EXPECT_EQ(measurer.Measure("", nullptr, 20, 0, 0).y, 0.0f);
}

}  // namespace
