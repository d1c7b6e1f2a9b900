#pragma once

#include <string>

#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/TextLabel.h"

namespace ui {

// A one-line (or multi-line) text entry. Pressing it focuses it; typed text arrives through
// the event system while focused; Return (single line) or losing focus ends the edit.
// A password field shows one asterisk per code point; the limit counts code points.
class InputField : public Selectable {
 public:
  enum class ContentType {
    Standard,
    IntegerNumber,
    DecimalNumber,
    Alphanumeric,
    EmailAddress,
    Password
  };
  enum class LineType { SingleLine, MultiLine };

  engine::Ref<TextLabel> textComponent;
  engine::Ref<Graphic> placeholder;
  ContentType contentType = ContentType::Standard;
  LineType lineType = LineType::SingleLine;
  int characterLimit = 0;  // 0: none
  char32_t asteriskChar = U'*';
  engine::Event<const std::string&> onValueChanged;
  engine::Event<const std::string&> onEndEdit;

  const std::string& GetText() const { return m_text; }
  void SetText(const std::string& text) { Replace(text, true); }
  void SetTextWithoutNotify(const std::string& text) { Replace(text, false); }
  bool IsFocused() const { return m_focused; }
  void ActivateInputField();
  // Ends the edit (onEndEdit) when focused.
  void DeactivateInputField();
  // What the text component shows: the text, or its mask for passwords.
  std::string DisplayText() const;

  void OnSelect() override;
  void OnDeselect() override;
  void OnTextInput(const std::string& text) override;
  void OnKey(Key key) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Replace(const std::string& text, bool notify);
  std::string Filter(const std::string& text, size_t existingCodePoints) const;
  bool Accepts(char32_t codePoint, size_t position, const std::u32string& current) const;
  void UpdateLabel();

  std::string m_text;
  bool m_focused = false;
};

}  // namespace ui
