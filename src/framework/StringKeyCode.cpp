/*
 * Turns a list of keys into label text. The setters all go through SetAll, which replaces keys and
 * arguments, marks the text stale and refreshes the label. DecodeKey rebuilds the text only when
 * it is stale and otherwise returns the stored one.
 */
#include "src/framework/StringKeyCode.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/ComponentRegistry.h"
#include "src/framework/CompositeFormat.h"
#include "src/framework/I18N.h"
#include "src/framework/I18NStyledText.h"

namespace game {

void StringKeyCode::Awake() {
  m_styledText = GetGameObject().GetComponent<I18NStyledText>();
}

void StringKeyCode::Start() {
  if (Label() && !m_stringKey.empty() && !m_stringKey[0].empty())
    Label()->updateTranslation();
}

I18NStyledText* StringKeyCode::Label() {
  // Looked up again while empty, so setters work before Awake or when the label is added later.
  if (!m_styledText)
    m_styledText = GetGameObject().GetComponent<I18NStyledText>();
  return m_styledText.Get();
}

void StringKeyCode::Refresh() {
  if (auto* label = Label())
    label->updateTranslation();
}

void StringKeyCode::SetValue(const std::string& key) {
  SetAll({key}, std::nullopt);
}

void StringKeyCode::SetValue(const std::string& key, std::vector<FormatArg> objects) {
  SetAll({key}, std::move(objects));
}

void StringKeyCode::SetValues(const std::vector<std::string>& keys) {
  SetAll(keys, std::nullopt);
}

void StringKeyCode::SetValues(const std::vector<std::string>& keys,
                              std::vector<FormatArg> objects) {
  SetAll(keys, std::move(objects));
}

void StringKeyCode::SetAll(const std::vector<std::string>& keys,
                           std::optional<std::vector<FormatArg>> objects) {
  if (keys.size() == 1) {
    if (m_stringKey.size() != 1)
      m_stringKey.assign(1, std::string());
    m_stringKey[0] = keys[0];
  } else {
    // A longer list is reused: the slots past the new keys are emptied so decoding stops.
    if (m_stringKey.size() < keys.size())
      m_stringKey.resize(keys.size());
    for (size_t i = 0; i < m_stringKey.size(); ++i)
      m_stringKey[i] = i < keys.size() ? keys[i] : std::string();
  }
  m_param = std::move(objects);
  // Must precede Refresh, or a label that reads the message during its update would get the old
  // text.
  m_hasUpdatedKey = false;
  Refresh();
}

std::string StringKeyCode::GetMessage(bool forceDecode) {
  if (forceDecode)
    m_hasUpdatedKey = false;
  return DecodeKey();
}

std::string StringKeyCode::DecodeKey() {
  // The text is kept until SetAll, MarkStale or GetMessage(true) clears the flag; a direct write
  // to m_stringKey does not clear it.
  if (!m_hasUpdatedKey) {
    std::string joined;
    auto* service = I18N::instance();
    for (const auto& entry : m_stringKey) {
      if (entry.empty())
        break;
      const bool isKey = entry.compare(0, START_CHAR.size(), START_CHAR) == 0;
      // With the list "^A", " x", "", "^B" the result is the translation of "^A" followed by " x";
      // "^B" is not reached. Without a translation service "^A" itself is used.
      joined += isKey && service ? service->getValue(entry) : entry;
    }
    m_currentMessage = m_param ? CompositeFormat::Format(joined, *m_param) : joined;
  }
  m_hasUpdatedKey = true;
  return m_currentMessage;
}

void StringKeyCode::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<StringKeyCode>("StringKeyCode")
      .Property<std::vector<std::string>>(
          "m_stringKey", [](const StringKeyCode& c) { return c.m_stringKey; },
          [](StringKeyCode& c, const std::vector<std::string>& keys) { c.m_stringKey = keys; },
          ui::TemplateProperty::Asset::TextKey);
}

}  // namespace game
