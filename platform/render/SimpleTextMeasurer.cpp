/*
 * Measures text by laying it out greedily in one pass, without storing any lines. It tracks the
 * width of the current line, of the word at its end and of the widest line so far. The widest line
 * gives the box width and the number of lines gives its height.
 */
#include "platform/render/SimpleTextMeasurer.h"

#include <algorithm>
#include <vector>

#include "platform/render/Utf8.h"

namespace render {

float SimpleTextMeasurer::Advance(char32_t codePoint, float fontSize) {
  return Utf8::IsWide(codePoint) ? fontSize : fontSize * 0.5f;
}

float SimpleTextMeasurer::LineHeight(float fontSize, float lineSpacing) {
  return fontSize * 1.2f + fontSize * lineSpacing / 100.0f;
}

Vector2 SimpleTextMeasurer::Measure(std::string_view text, const FontAsset* /*font*/,
                                    float fontSize, float wrapWidth, float lineSpacing) const {
  float widest = 0.0f;
  float lineWidth = 0.0f;
  float sinceSpace = 0.0f;  // width of the word being laid out
  int lines = 1;
  size_t at = 0;
  char32_t cp = 0;
  while (Utf8::Next(text, at, cp)) {
    if (cp == U'\n') {
      widest = std::max(widest, lineWidth);
      lineWidth = sinceSpace = 0.0f;
      ++lines;
      continue;
    }
    const float advance = Advance(cp, fontSize);
    // The small tolerance keeps rounding from wrapping a line that just fits. Requiring a
    // non-empty line stops a glyph wider than the box from leaving a blank line above it.
    if (wrapWidth > 0.0f && lineWidth + advance > wrapWidth + 1e-3f && lineWidth > 0.0f) {
      // Carry the current word to the next line when it fits there; otherwise break it here.
      const bool carryWord = cp != U' ' && sinceSpace > 0.0f && sinceSpace < lineWidth;
      // At size 10 and wrap width 20, "ab cd" overflows at 'd': the line is 20 wide, of which the
      // word holds 5, so 15 is recorded (trailing space included) and the next line starts at 5.
      widest = std::max(widest, carryWord ? lineWidth - sinceSpace : lineWidth);
      lineWidth = carryWord ? sinceSpace : 0.0f;
      ++lines;
      // The break swallows the space, so the next line starts at zero width.
      if (cp == U' ')
        continue;
    }
    lineWidth += advance;
    sinceSpace = cp == U' ' ? 0.0f : sinceSpace + advance;
  }
  widest = std::max(widest, lineWidth);
  // Line spacing applies between lines, not to the first: three lines at size 20 with spacing 10
  // give 24 + 2 * 26 = 76.
  const float height =
      fontSize * 1.2f + static_cast<float>(lines - 1) * LineHeight(fontSize, lineSpacing);
  return {widest, text.empty() ? 0.0f : height};
}

}  // namespace render
