/*
 * Measures text by laying it out in full with the shared font set and returning that layout's
 * width and height, without drawing anything.
 */
#include "platform/render/sdl/SdlTextMeasurer.h"

#include "platform/render/sdl/TextLayout.h"

namespace render {

Vector2 SdlTextMeasurer::Measure(std::string_view text, const FontAsset* font, float fontSize,
                                 float wrapWidth, float lineSpacing) const {
  const TextLayout layout =
      TextLayout::Lay(*m_fonts, text, m_fonts->FaceOf(font), fontSize, wrapWidth, lineSpacing);
  return {layout.Width(), layout.Height()};
}

}  // namespace render
