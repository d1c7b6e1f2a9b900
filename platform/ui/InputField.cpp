/*
 * Edits a UTF-8 string at its end only: typed text is appended and Backspace removes the last code
 * point. Text set by code and text typed both pass through Filter, which asks Accepts about one
 * code point at a time. The label is refreshed before listeners hear of a change, and focus gates
 * typing and keys.
 */
#include "platform/ui/InputField.h"

#include "platform/render/Utf8.h"

namespace ui {

namespace {

bool IsDigit(char32_t cp) {
  return cp >= U'0' && cp <= U'9';
}

bool IsLetter(char32_t cp) {
  return (cp >= U'a' && cp <= U'z') || (cp >= U'A' && cp <= U'Z');
}

}  // namespace

// `current` already holds the code points accepted from the same input, so rules on position and
// repeats see them: "1.2.3" in an empty decimal field becomes "1.23".
bool InputField::Accepts(char32_t cp, size_t position, const std::u32string& current) const {
  // Decided before the control-character test, which would refuse line breaks too.
  if (cp == U'\n' || cp == U'\r')
    return lineType == LineType::MultiLine && contentType == ContentType::Standard;
  if (cp < 0x20)
    return false;
  switch (contentType) {
    case ContentType::IntegerNumber:
      return IsDigit(cp) || (cp == U'-' && position == 0);
    case ContentType::DecimalNumber:
      return IsDigit(cp) || (cp == U'-' && position == 0) ||
             (cp == U'.' && current.find(U'.') == std::u32string::npos);
    case ContentType::Alphanumeric:
      return IsDigit(cp) || IsLetter(cp);
    case ContentType::EmailAddress:
      return cp > 0x20 && cp < 0x7F;
    case ContentType::Standard:
    case ContentType::Password:
      return true;
  }
  return true;
}

// Returns only the newly accepted part. The kept start of m_text seeds the list so that the limit
// and the rules count it: with a limit of 5 and 3 code points kept, at most 2 new ones pass. A
// count of 0 treats the input as a full replacement; the count must not exceed the decoded length
// of m_text.
std::string InputField::Filter(const std::string& text, size_t existingCodePoints) const {
  const auto existing = render::Utf8::Decode(m_text);
  std::u32string accepted(existing.begin(),
                          existing.begin() + static_cast<std::ptrdiff_t>(existingCodePoints));
  const size_t start = accepted.size();
  for (char32_t cp : render::Utf8::Decode(text)) {
    if (characterLimit > 0 && accepted.size() >= static_cast<size_t>(characterLimit))
      break;
    if (Accepts(cp, accepted.size(), accepted))
      accepted.push_back(cp);
  }
  return render::Utf8::Encode(
      std::vector<char32_t>(accepted.begin() + static_cast<std::ptrdiff_t>(start), accepted.end()));
}

void InputField::Replace(const std::string& text, bool notify) {
  std::string filtered = Filter(text, 0);
  // Compared after filtering and before the move, so input that filters down to the current text
  // raises no event.
  const bool changed = filtered != m_text;
  m_text = std::move(filtered);
  UpdateLabel();
  if (notify && changed)
    onValueChanged.Invoke(m_text);
}

void InputField::ActivateInputField() {
  if (!IsActiveAndEnabled() || !IsInteractable())
    return;
  m_focused = true;
}

void InputField::DeactivateInputField() {
  if (!m_focused)
    return;
  // Cleared before the event, so a handler that deactivates the field again does not end the edit
  // twice.
  m_focused = false;
  onEndEdit.Invoke(m_text);
}

std::string InputField::DisplayText() const {
  if (contentType != ContentType::Password)
    return m_text;
  std::string masked;
  const size_t count = render::Utf8::CountCodePoints(m_text);
  for (size_t i = 0; i < count; ++i)
    render::Utf8::Append(masked, asteriskChar);
  return masked;
}

void InputField::OnSelect() {
  ActivateInputField();
}

void InputField::OnDeselect() {
  DeactivateInputField();
}

void InputField::OnTextInput(const std::string& text) {
  if (!m_focused)
    return;
  const std::string added = Filter(text, render::Utf8::CountCodePoints(m_text));
  if (added.empty())
    return;
  m_text += added;
  UpdateLabel();
  onValueChanged.Invoke(m_text);
}

void InputField::OnKey(Key key) {
  if (!m_focused)
    return;
  switch (key) {
    case Key::Backspace: {
      // Works on code points, as dropping one byte could cut a multi-byte character in half.
      auto points = render::Utf8::Decode(m_text);
      if (points.empty())
        return;
      points.pop_back();
      m_text = render::Utf8::Encode(points);
      UpdateLabel();
      onValueChanged.Invoke(m_text);
      return;
    }
    case Key::Return:
      if (lineType == LineType::MultiLine) {
        // Takes the normal typing path, so a multi-line field whose content type is not Standard
        // drops the break and stays focused.
        OnTextInput("\n");
        return;
      }
      DeactivateInputField();
      return;
    case Key::Escape:
      DeactivateInputField();
      return;
  }
}

void InputField::OnEnable() {
  UpdateLabel();
}

void InputField::OnDisable() {
  Selectable::OnDisable();
  // Ends an edit in progress, so that a disabled field keeps no focus and onEndEdit still arrives.
  DeactivateInputField();
}

void InputField::UpdateLabel() {
  if (TextLabel* label = textComponent.Get())
    label->SetText(DisplayText());
  if (Graphic* hint = placeholder.Get())
    hint->SetEnabled(m_text.empty());
}

}  // namespace ui
