/*
 * Keeps one label's text and look in step with the current language. _init finds the sibling
 * components, records the label's original look and subscribes to both I18N events; from then on
 * language events retranslate and font events restyle. The recorded look is the baseline for
 * restyling and must be taken before any custom font is applied.
 */
#include "src/framework/I18NStyledText.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/ComponentRegistry.h"
#include "src/framework/I18N.h"
#include "src/framework/StringKeyCode.h"
#include "src/framework/StyledText.h"

namespace game {

void I18NStyledText::_init() {
  _text = GetGameObject().GetComponent<StyledText>();
  _keyCode = GetGameObject().GetComponent<StringKeyCode>();
  // Read before _changeFont runs below, or a custom look would be recorded as the original.
  if (auto* label = _text.Get()) {
    _defaultMaterial = label->GetMaterial();
    _defaultFont = label->GetFont();
    _defaultLineSpacing = label->GetLineSpacing();
    _defaultFontSize = label->GetFontSize();
  }
  auto* service = I18N::instance();
  // The last font event may have been raised before this label subscribed, so the current font is
  // applied directly.
  if (service && service->useCustomFonts())
    _changeFont(service->customFont());
  m_languageListener =
      I18N::OnLanguageChanged().Add(this, [this](LanguageCode lang) { _onLanguageChanged(lang); });
  m_fontListener =
      I18N::OnFontChanged().Add(this, [this](const I18NFonts* font) { _onFontChanged(font); });
  _initialized = true;
}

void I18NStyledText::OnEnable() {
  if (!_initialized)
    _init();
  // Works once: the flag is cleared, and later language changes arrive through the event.
  if (_refreshText) {
    _updateTranslation(true);
    _refreshText = false;
  }
}

void I18NStyledText::OnDestroy() {
  // A label that was never initialised has no listeners to remove.
  if (!_initialized)
    return;
  I18N::OnLanguageChanged().Remove(m_languageListener);
  I18N::OnFontChanged().Remove(m_fontListener);
}

void I18NStyledText::_updateTranslation(bool forceRefresh) {
  // updateTranslation() can arrive before the first enable. Forced calls need no such step, since
  // they come from OnEnable after _init or from a listener that _init added.
  if (!_initialized && !forceRefresh)
    _init();
  if (!_keyCode)
    _keyCode = GetGameObject().GetComponent<StringKeyCode>();
  auto* keys = _keyCode.Get();
  if (keys && forceRefresh)
    keys->MarkStale();
  const std::string message = keys ? keys->DecodeKey() : std::string();
  // The label keeps its former text when there is no key component or the key decodes to nothing.
  if (message.empty()) {
    engine::Log::Warning(GetGameObject().GetName() + " has not assign key!");
    return;
  }
  if (!_text)
    _text = GetGameObject().GetComponent<StyledText>();
  if (auto* label = _text.Get())
    label->SetText(message);
}

void I18NStyledText::_onLanguageChanged(LanguageCode) {
  _updateTranslation(true);
}

void I18NStyledText::_onFontChanged(const I18NFonts* font) {
  _changeFont(font);
}

void I18NStyledText::_changeFont(const I18NFonts* f) {
  auto* label = _text.Get();
  if (_dontOverwrite || !label)
    return;
  // Null means that the language has no font entry, so the recorded look comes back.
  if (!f) {
    label->SetFont(_defaultFont);
    label->SetLineSpacing(_defaultLineSpacing);
    label->SetFontSize(_defaultFontSize);
    return;
  }
  label->SetFont(f->fontAsset ? f->fontAsset : _defaultFont);
  if (f->customLineSpacing)
    label->SetLineSpacing(f->lineSpacing);
  // The offset is taken from the recorded size, not the current one, so repeated switches do not
  // add up.
  if (f->customFontSizeOffset) {
    // In float, then towards zero: 25 - 10 % is 22, not 23.
    const float size =
        _defaultFontSize + _defaultFontSize * static_cast<float>(f->fontSizeOffsetPercent) / 100.0f;
    label->SetFontSize(static_cast<float>(static_cast<int>(size)));
  }
  auto* service = I18N::instance();
  if (!service)
    return;
  const bool jp = f->lang == LanguageCode::JP;
  // Matched against the original material name, because a replacement's name need not contain
  // these words. The first match wins, and a label whose name has none of them keeps its material.
  if (_defaultMaterial.find("Outline") != std::string::npos)
    label->SetMaterial(jp ? service->JPOutline : service->ENOutline);
  else if (_defaultMaterial.find("Underlay") != std::string::npos)
    label->SetMaterial(jp ? service->JPUnderlay : service->ENUnderlay);
  else if (_defaultMaterial.find("UO") != std::string::npos)
    label->SetMaterial(jp ? service->JPUO : service->ENUO);
}

void I18NStyledText::DeclareTemplateKind(ui::ComponentRegistry& registry) {
  registry.Declare<I18NStyledText>("I18NStyledText")
      .Field("_dontOverwrite", &I18NStyledText::_dontOverwrite)
      .Field("_refreshText", &I18NStyledText::_refreshText);
}

}  // namespace game
