#pragma once

#include <string_view>
#include <vector>

#include "platform/render/sdl/FontSet.h"

namespace render {

// Text broken into lines and placed glyph by glyph, in the units of the font size (UI
// units). The measurer and the renderer share it, so layout sizes match what is drawn.
class TextLayout {
 public:
  struct Glyph {
    char32_t codePoint;
    FontSet::FaceId face;
    float x;       // from the line's start
    size_t index;  // of the code point in the text; an ellipsis takes the one it follows
  };
  struct Line {
    std::vector<Glyph> glyphs;
    float width = 0.0f;  // without trailing spaces
  };

  static TextLayout Lay(FontSet& fonts, std::string_view text, FontSet::FaceId primary,
                        float fontSize, float wrapWidth, float lineSpacing);

  const std::vector<Line>& Lines() const { return m_lines; }
  float LineHeight() const { return m_lineHeight; }
  // Distance between the tops of consecutive lines.
  float LineAdvance() const { return m_lineAdvance; }
  float Width() const;
  float Height() const { return HeightOf(m_lines.size()); }
  float HeightOf(size_t lineCount) const;

  // Keeps the lines that fit `height` (at least one); with `ellipsis` the last kept line
  // ends in "…" when lines were dropped or it is wider than `width`.
  void Truncate(FontSet& fonts, float width, float height, bool ellipsis);

 private:
  void AddLine(FontSet& fonts, const std::vector<char32_t>& points, size_t begin, size_t end);
  float AdvanceOf(FontSet& fonts, char32_t codePoint, FontSet::FaceId face) const;

  std::vector<Line> m_lines;
  FontSet::FaceId m_primary = FontSet::kNoFace;
  float m_fontSize = 0.0f;
  int m_pixelSize = 1;
  float m_lineHeight = 0.0f;
  float m_lineAdvance = 0.0f;
};

}  // namespace render
