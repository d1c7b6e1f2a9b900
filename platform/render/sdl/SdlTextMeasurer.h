#pragma once

#include <memory>

#include "platform/render/TextMeasurer.h"
#include "platform/render/sdl/FontSet.h"

namespace render {

// Real glyph metrics for layout, from the same fonts and line breaking the renderer draws
// with. Share the renderer's font set so both see one set of caches.
class SdlTextMeasurer final : public TextMeasurer {
 public:
  explicit SdlTextMeasurer(std::shared_ptr<FontSet> fonts) : m_fonts(std::move(fonts)) {}

  Vector2 Measure(std::string_view text, const FontAsset* font, float fontSize, float wrapWidth,
                  float lineSpacing) const override;

 private:
  std::shared_ptr<FontSet> m_fonts;
};

}  // namespace render
