#include "platform/ui/TextLabel.h"

#include <cmath>

#include "platform/render/SimpleTextMeasurer.h"
#include "platform/ui/UiSystem.h"

namespace ui {

const render::TextMeasurer& TextLabel::Measurer() {
  static const render::SimpleTextMeasurer fallback;
  if (UiSystem* system = UiSystem::TryCurrent())
    return system->GetTextMeasurer();
  return fallback;
}

Vector2 TextLabel::Measure(float size, float wrapWidth) const {
  return Measurer().Measure(text, font.get(), size, wordWrap ? wrapWidth : 0.0f, lineSpacing);
}

float TextLabel::ResolvedFontSize(Vector2 boxSize) const {
  if (!autoSize)
    return fontSize;
  for (float size = std::floor(fontSizeMax); size > fontSizeMin; size -= 1.0f) {
    const Vector2 needed = Measure(size, boxSize.x);
    if (needed.x <= boxSize.x + 1e-3f && needed.y <= boxSize.y + 1e-3f)
      return size;
  }
  return fontSizeMin;
}

void TextLabel::Draw(render::DrawList& list, const DrawGeometry& geometry) const {
  if (text.empty())
    return;
  render::DrawCommand& command = AddCommand(list, render::DrawKind::Text, geometry);
  command.text = text;
  command.font = font;
  command.fontSize = ResolvedFontSize(geometry.size);
  command.alignment = alignment;
  command.wrap = wordWrap;
  command.lineSpacing = lineSpacing;
  command.overflow = overflow;
  command.material = material;
}

std::optional<Vector2> TextLabel::PreferredSize(float wrapWidth) const {
  return Measure(autoSize ? fontSizeMax : fontSize, wrapWidth);
}

}  // namespace ui
