#pragma once

#include <memory>
#include <string>

#include "platform/render/FontAsset.h"
#include "platform/render/TextMeasurer.h"
#include "platform/ui/Graphic.h"

namespace ui {

using render::TextAlignment;
using render::TextOverflow;

// A run of UTF-8 text in the node's rectangle. With auto-sizing on, the drawn size is the
// largest whole size from fontSizeMax down to fontSizeMin at which the text fits the box.
class TextLabel : public Graphic {
 public:
  std::string text;
  std::shared_ptr<const render::FontAsset> font;
  float fontSize = 24.0f;
  TextAlignment alignment = TextAlignment::TopLeft;
  float lineSpacing = 0.0f;  // extra hundredths of the font size between lines
  TextOverflow overflow = TextOverflow::Overflow;
  bool wordWrap = true;
  std::string material;
  bool autoSize = false;
  float fontSizeMin = 10.0f;
  float fontSizeMax = 72.0f;

  const std::string& GetText() const { return text; }
  void SetText(std::string value) { text = std::move(value); }

  // The size the text is drawn at in a box of the given size.
  float ResolvedFontSize(Vector2 boxSize) const;
  Vector2 Measure(float size, float wrapWidth) const;

  void Draw(render::DrawList& list, const DrawGeometry& geometry) const override;
  std::optional<Vector2> PreferredSize(float wrapWidth) const override;

  // The measure that layout uses: the UI system's when one runs, else the simple one.
  static const render::TextMeasurer& Measurer();
};

}  // namespace ui
