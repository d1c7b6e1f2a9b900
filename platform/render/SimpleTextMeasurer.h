#pragma once

#include "platform/render/TextMeasurer.h"

namespace render {

// Deterministic metrics without a font: half an em per narrow code point, a full em per
// wide (CJK) one, lines of 1.2 em; wraps at spaces when it can, else mid-word.
class SimpleTextMeasurer final : public TextMeasurer {
 public:
  Vector2 Measure(std::string_view text, const FontAsset* font, float fontSize, float wrapWidth,
                  float lineSpacing) const override;

  static float Advance(char32_t codePoint, float fontSize);
  static float LineHeight(float fontSize, float lineSpacing);
};

}  // namespace render
