#pragma once

#include <memory>
#include <string>

#include "platform/render/FontAsset.h"
#include "platform/render/RichText.h"
#include "platform/render/TextMeasurer.h"
#include "platform/ui/Graphic.h"

namespace ui {

using render::TextAlignment;
using render::TextOverflow;

// A run of UTF-8 text in the node's rectangle. With auto-sizing on, the drawn size is the
// largest whole size from fontSizeMax down to fontSizeMin at which the text fits the box.
class TextLabel : public Graphic {
 public:
  const std::string& GetText() const { return m_text; }
  void SetText(std::string value);
  // With rich text on, colour tags in the text colour it and are not shown (RichText).
  bool GetRichText() const { return m_richText; }
  void SetRichText(bool rich);
  // What the label shows: the text, or with rich text on the text without its markup.
  const std::string& GetVisibleText() const { return m_richText ? m_parsed.Text() : m_text; }
  const std::shared_ptr<const render::FontAsset>& GetFont() const { return m_font; }
  void SetFont(std::shared_ptr<const render::FontAsset> font) {
    Assign(m_font, std::move(font), true);
  }
  float GetFontSize() const { return m_fontSize; }
  void SetFontSize(float size) { Assign(m_fontSize, size, true); }
  TextAlignment GetAlignment() const { return m_alignment; }
  void SetAlignment(TextAlignment alignment) { Assign(m_alignment, alignment, false); }
  // Extra hundredths of the font size between lines.
  float GetLineSpacing() const { return m_lineSpacing; }
  void SetLineSpacing(float spacing) { Assign(m_lineSpacing, spacing, true); }
  TextOverflow GetOverflow() const { return m_overflow; }
  void SetOverflow(TextOverflow overflow) { Assign(m_overflow, overflow, false); }
  bool GetWordWrap() const { return m_wordWrap; }
  void SetWordWrap(bool wrap) { Assign(m_wordWrap, wrap, true); }
  const std::string& GetMaterial() const { return m_material; }
  void SetMaterial(std::string material) { Assign(m_material, std::move(material), false); }
  bool GetAutoSize() const { return m_autoSize; }
  void SetAutoSize(bool autoSize) { Assign(m_autoSize, autoSize, true); }
  float GetFontSizeMin() const { return m_fontSizeMin; }
  void SetFontSizeMin(float size) { Assign(m_fontSizeMin, size, true); }
  float GetFontSizeMax() const { return m_fontSizeMax; }
  void SetFontSizeMax(float size) { Assign(m_fontSizeMax, size, true); }

  // The size the text is drawn at in a box of the given size.
  float ResolvedFontSize(Vector2 boxSize) const;
  Vector2 Measure(float size, float wrapWidth) const;

  void Draw(render::DrawList& list, const DrawGeometry& geometry) const override;
  std::optional<Vector2> PreferredSize(float wrapWidth) const override;

  // The measure that layout uses: the UI system's when one runs, else the simple one.
  static const render::TextMeasurer& Measurer();

 private:
  void Reparse();

  std::string m_text;
  bool m_richText = false;
  render::RichText m_parsed;  // of m_text, while rich text is on
  std::shared_ptr<const render::FontAsset> m_font;
  float m_fontSize = 24.0f;
  TextAlignment m_alignment = TextAlignment::TopLeft;
  float m_lineSpacing = 0.0f;
  TextOverflow m_overflow = TextOverflow::Overflow;
  bool m_wordWrap = true;
  std::string m_material;
  bool m_autoSize = false;
  float m_fontSizeMin = 10.0f;
  float m_fontSizeMax = 72.0f;
};

}  // namespace ui
