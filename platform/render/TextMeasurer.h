#pragma once

#include <string_view>

#include "platform/render/FontAsset.h"
#include "platform/render/Vector2.h"

namespace render {

// Sizes a text run for layout. The SDL renderer supplies one with real glyph metrics.
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  // Width and height of `text` at `fontSize`; wrapped at `wrapWidth` when it is above 0.
  // `lineSpacing` adds that many hundredths of the font size between lines.
  virtual Vector2 Measure(std::string_view text, const FontAsset* font, float fontSize,
                          float wrapWidth, float lineSpacing) const = 0;
};

}  // namespace render
