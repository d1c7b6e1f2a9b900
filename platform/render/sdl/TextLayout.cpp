/*
 * Breaks text into lines and gives each glyph an x position, in font-size units. Lay decodes the
 * text, walks it once while tracking the last place a break is allowed, and passes each finished
 * range to AddLine, which measures it again from x = 0. Truncate then works on the finished lines,
 * so it has to follow Lay. Both measure through AdvanceOf, which keeps wrapping, placement and the
 * ellipsis in agreement.
 */
#include "platform/render/sdl/TextLayout.h"

#include <algorithm>

#include "platform/render/Utf8.h"
#include "platform/render/sdl/LineBreaker.h"

namespace render {

namespace {

// Summed float advances can land a hair above the width they should equal; without this tolerance
// a line that fits exactly could wrap or be cut.
constexpr float kFitSlack = 1e-3f;
constexpr char32_t kEllipsis = U'\u2026';

}  // namespace

// For example, with a font size of 10.4 and a pixel size of 10, an advance of 5 becomes 5.2.
float TextLayout::AdvanceOf(FontSet& fonts, char32_t codePoint, FontSet::FaceId face) const {
  // Metrics come from the font at the nearest whole size and scale to the exact one.
  return fonts.Advance(face, codePoint, m_pixelSize) *
         (m_fontSize / static_cast<float>(m_pixelSize));
}

TextLayout TextLayout::Lay(FontSet& fonts, std::string_view text, FontSet::FaceId primary,
                           float fontSize, float wrapWidth, float lineSpacing) {
  TextLayout layout;
  layout.m_primary = primary;
  layout.m_fontSize = std::max(fontSize, 0.0f);
  layout.m_pixelSize = FontSet::PixelSize(fontSize);
  const float scale = layout.m_fontSize / static_cast<float>(layout.m_pixelSize);
  const FontSet::Metrics metrics = fonts.FaceMetrics(fonts.BaseFace(primary), layout.m_pixelSize);
  layout.m_lineHeight = static_cast<float>(metrics.lineSkip) * scale;
  // lineSpacing is a percentage of the font size: size 20 with spacing 10 adds 2 units between
  // lines.
  layout.m_lineAdvance = layout.m_lineHeight + layout.m_fontSize * lineSpacing / 100.0f;
  if (text.empty() || !fonts.IsUsable())
    return layout;

  const std::vector<char32_t> points = Utf8::Decode(text);
  size_t start = 0;
  size_t lastBreak = 0;  // 0: no break opportunity on this line yet
  float x = 0.0f;
  for (size_t i = 0; i < points.size(); ++i) {
    const char32_t cp = points[i];
    if (cp == U'\n') {
      layout.AddLine(fonts, points, start, i);
      start = i + 1;
      lastBreak = 0;
      x = 0.0f;
      continue;
    }
    if (i > start && LineBreaker::CanBreakBefore(points[i - 1], cp))
      lastBreak = i;
    const float advance = layout.AdvanceOf(fonts, cp, fonts.FaceFor(cp, primary));
    const bool overflows = wrapWidth > 0.0f && x + advance > wrapWidth + kFitSlack;
    // A space never starts a new line; it hangs past the edge and AddLine leaves it out of the
    // width. Requiring i > start puts at least one glyph on each wrapped line, however narrow the
    // wrap width.
    if (overflows && i > start && !LineBreaker::IsSpace(cp)) {
      // Break at the last opportunity on the line, or mid-word when a word fills it.
      const size_t breakAt = lastBreak > start ? lastBreak : i;
      layout.AddLine(fonts, points, start, breakAt);
      start = breakAt;
      while (start < i && LineBreaker::IsSpace(points[start]))
        ++start;
      lastBreak = 0;
      x = 0.0f;
      // The glyphs after the break move to the new line, so their width and break opportunities
      // are counted afresh. With advances of 10, a wrap width of 40 and a break allowed before
      // "c", "ab cd" overflows at "d": "ab " is closed and x restarts at 10 for "c".
      for (size_t j = start; j < i; ++j) {
        x += layout.AdvanceOf(fonts, points[j], fonts.FaceFor(points[j], primary));
        if (j > start && LineBreaker::CanBreakBefore(points[j - 1], points[j]))
          lastBreak = j;
      }
      if (i > start && LineBreaker::CanBreakBefore(points[i - 1], cp))
        lastBreak = i;
    }
    x += advance;
  }
  layout.AddLine(fonts, points, start, points.size());
  return layout;
}

void TextLayout::AddLine(FontSet& fonts, const std::vector<char32_t>& points, size_t begin,
                         size_t end) {
  Line line;
  float x = 0.0f;
  for (size_t i = begin; i < end; ++i) {
    const FontSet::FaceId face = fonts.FaceFor(points[i], m_primary);
    line.glyphs.push_back({points[i], face, x, i});
    x += AdvanceOf(fonts, points[i], face);
    if (!LineBreaker::IsSpace(points[i]))
      line.width = x;
  }
  m_lines.push_back(std::move(line));
}

float TextLayout::Width() const {
  float widest = 0.0f;
  for (const Line& line : m_lines)
    widest = std::max(widest, line.width);
  return widest;
}

float TextLayout::HeightOf(size_t lineCount) const {
  if (lineCount == 0)
    return 0.0f;
  // The last line adds its height, not a full advance: three lines of height 20 and advance 22
  // take 64.
  return m_lineHeight + static_cast<float>(lineCount - 1) * m_lineAdvance;
}

void TextLayout::Truncate(FontSet& fonts, float width, float height, bool ellipsis) {
  size_t keep = 1;
  while (keep < m_lines.size() && HeightOf(keep + 1) <= height + kFitSlack)
    ++keep;
  const bool dropped = keep < m_lines.size();
  m_lines.resize(std::min(keep, m_lines.size()));
  if (!ellipsis || m_lines.empty())
    return;
  Line& last = m_lines.back();
  if (!dropped && last.width <= width + kFitSlack)
    return;
  const FontSet::FaceId face = fonts.FaceFor(kEllipsis, m_primary);
  const float ellipsisWidth = AdvanceOf(fonts, kEllipsis, face);
  auto endOf = [&](const Glyph& glyph) {
    return glyph.x + AdvanceOf(fonts, glyph.codePoint, glyph.face);
  };
  // Taken before glyphs are removed, so an ellipsis that replaces the whole line still points at
  // the line's first code point.
  size_t index = last.glyphs.empty() ? 0 : last.glyphs.front().index;
  // With advances of 10, an ellipsis of 10 and a width of 35, "abcde" shrinks to "ab" plus the
  // ellipsis, 30 wide. Spaces before the ellipsis go too, and if nothing fits the ellipsis stands
  // alone.
  while (!last.glyphs.empty() && (endOf(last.glyphs.back()) + ellipsisWidth > width + kFitSlack ||
                                  LineBreaker::IsSpace(last.glyphs.back().codePoint)))
    last.glyphs.pop_back();
  const float x = last.glyphs.empty() ? 0.0f : endOf(last.glyphs.back());
  if (!last.glyphs.empty())
    index = last.glyphs.back().index;
  last.glyphs.push_back({kEllipsis, face, x, index});
  last.width = x + ellipsisWidth;
}

}  // namespace render
