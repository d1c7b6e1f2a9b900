/*
 * Turns a label's text and style into one text draw command and tells layout how much room the
 * text needs. Changing the text or the rich-text flag reparses the markup, and measuring and
 * drawing then share the visible text that results. With auto-sizing on, the preferred size is
 * taken at the largest font size, while drawing shrinks the text to the box it got.
 */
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

void TextLabel::SetText(std::string value) {
  Assign(m_text, std::move(value), true);
  Reparse();
}

void TextLabel::SetRichText(bool rich) {
  Assign(m_richText, rich, true);
  Reparse();
}

void TextLabel::Reparse() {
  m_parsed = m_richText ? render::RichText::Parse(m_text) : render::RichText();
}

Vector2 TextLabel::Measure(float size, float wrapWidth) const {
  // Without word wrap the width is passed as 0, whatever the caller gave.
  return Measurer().Measure(GetVisibleText(), m_font.get(), size, m_wordWrap ? wrapWidth : 0.0f,
                            m_lineSpacing);
}

float TextLabel::ResolvedFontSize(Vector2 boxSize) const {
  if (!m_autoSize)
    return m_fontSize;
  // With a range of 10 to 12.5 the sizes tried are 12 and 11; then 10 is returned unmeasured, even
  // if the text does not fit at it.
  for (float size = std::floor(m_fontSizeMax); size > m_fontSizeMin; size -= 1.0f) {
    const Vector2 needed = Measure(size, boxSize.x);
    if (needed.x <= boxSize.x + 1e-3f && needed.y <= boxSize.y + 1e-3f)
      return size;
  }
  return m_fontSizeMin;
}

void TextLabel::Draw(render::DrawList& list, const DrawGeometry& geometry) const {
  const std::string& visible = GetVisibleText();
  if (visible.empty())
    return;
  render::DrawCommand& command = AddCommand(list, render::DrawKind::Text, geometry);
  command.text = visible;
  command.colorRuns = m_parsed.Runs();
  command.font = m_font;
  command.fontSize = ResolvedFontSize(geometry.size);
  command.alignment = m_alignment;
  command.wrap = m_wordWrap;
  command.lineSpacing = m_lineSpacing;
  command.overflow = m_overflow;
  command.material = m_material;
}

std::optional<Vector2> TextLabel::PreferredSize(float wrapWidth) const {
  return Measure(m_autoSize ? m_fontSizeMax : m_fontSize, wrapWidth);
}

}  // namespace ui
