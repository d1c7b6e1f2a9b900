/*
 * Loads the language file, selects a language and answers text lookups. LoadLangFile passes the
 * asset's text through FinishLoad to init, which fills the tables and calls setLanguage; that
 * stores the choice and raises the language event, then the font event if custom fonts are on.
 * Until init has run the tables are empty and getValue can only report a missing translation. The
 * registered instance, the default language and both events are shared by the whole process, while
 * tables and current language belong to the instance.
 */
#include "src/framework/I18N.h"

#include "platform/assets/AssetCatalogue.h"
#include "platform/assets/TextAsset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Owner.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/storage/KeyValueStore.h"
#include "src/framework/CompositeFormat.h"
#include "src/framework/Extension.h"
#include "src/framework/LanguageFile.h"

namespace game {

LanguageCode I18N::_defaultLang = LanguageCode::EN;

engine::Ref<I18N>& I18N::Instance() {
  static engine::Ref<I18N> instance;
  return instance;
}

// A service found by the scan is remembered, so later calls skip the search. This also lets
// callers reach the service before its Awake has registered it.
I18N* I18N::instance() {
  auto& current = Instance();
  if (current)
    return current.Get();
  auto* engine = engine::Engine::TryCurrent();
  if (!engine)
    return nullptr;
  for (auto* scene : engine->Scenes().LoadedScenes()) {
    for (auto* root : scene->GetRootGameObjects()) {
      if (auto* found = root->GetComponentInChildren<I18N>(true)) {
        current = found;
        return found;
      }
    }
  }
  return nullptr;
}

engine::Event<LanguageCode>& I18N::OnLanguageChanged() {
  static engine::Event<LanguageCode> event;
  return event;
}

engine::Event<const I18NFonts*>& I18N::OnFontChanged() {
  static engine::Event<const I18NFonts*> event;
  return event;
}

void I18N::Awake() {
  // A later instance does not displace the registered one. The lookup below asks for the service
  // on each call instead of capturing this object, so it outlives this component, and it returns
  // the key itself until the service is initialised.
  if (!Instance())
    Instance() = this;
  // Countdown suffixes and other helper texts translate through the service.
  Extension::SetTextLookup([](std::string_view key) {
    auto* service = I18N::instance();
    return service && service->IsInit() ? service->getValue(key) : std::string(key);
  });
}

void I18N::OnDestroy() {
  // Destroying a duplicate must not unregister the instance in use.
  if (Instance().SameAs(this))
    Instance().Reset();
}

void I18N::LoadLangFile() {
  auto catalogue = assets::AssetCatalogue::Current();
  auto handle = catalogue ? catalogue->LoadAssetAsync(_languageFileAddress) : nullptr;
  if (!handle) {
    FinishLoad({}, false);
    return;
  }
  handle->OnCompleted({this, [this, handle](assets::AssetCatalogue::AssetOperation& op) {
                         // An asset of another type casts to null here and is treated as a failed
                         // load.
                         auto text = std::dynamic_pointer_cast<assets::TextAsset>(op.Result());
                         FinishLoad(text ? std::string_view(text->Text()) : std::string_view(),
                                    text != nullptr);
                       }});
}

void I18N::FinishLoad(std::string_view text, bool loaded) {
  if (!loaded)
    engine::Log::Error("[I18N] the language file \"" + _languageFileAddress +
                       "\" could not be loaded; texts show their keys");
  init(text);
}

void I18N::init(std::string_view languageFileText) {
  LanguageFile file = LanguageFile::Parse(languageFileText);
  for (const auto& warning : file.warnings)
    engine::Log::Warning("[I18N] " + warning);
  _availableLangs = std::move(file.availableLangs);
  _langs = std::move(file.langs);
  // Set before setLanguage raises its events, so listeners already see IsInit as true.
  m_isInit = true;
  auto* engine = engine::Engine::TryCurrent();
  const bool japanese =
      engine && engine->GetDevice().Language() == engine::SystemLanguage::Japanese;
  _defaultLang = japanese ? LanguageCode::JP : LanguageCode::EN;
  // Parse makes a table for every known language, even from empty text, so this call finds its
  // language.
  setLanguage(_defaultLang);
}

namespace {

// The code as given: a value outside the enumeration shows as its number, not as a name.
std::string DescribeCode(LanguageCode code) {
  for (LanguageCode known : kAllLanguageCodes) {
    if (known == code)
      return std::string(NameOf(code));
  }
  return std::to_string(static_cast<int32_t>(code));
}

}  // namespace

void I18N::setLanguage(LanguageCode langCode) {
  // Calls made before init find no table, log the error and end up on the default language.
  if (_langs.count(langCode)) {
    _gameLang = langCode;
  } else {
    _gameLang = _defaultLang;
    engine::Log::Error("Language " + DescribeCode(langCode) +
                       " not recognized! Using default language.");
  }
  if (_preferences)
    _preferences->SetString(GAME_LANG, NameOf(_gameLang));
  // _gameLang is already updated, so a listener that calls getValue reads the new language. The
  // custom font is still the previous one at this point; it changes below and has its own event.
  OnLanguageChanged().Invoke(_gameLang);
  _currentCustomFont = nullptr;
  if (!_useCustomFonts)
    return;
  for (const auto& fonts : _langFonts) {
    if (fonts.lang == _gameLang) {
      // Points into _langFonts, so that vector must not be resized or reassigned while the pointer
      // is in use. The first entry for the language wins, and without one listeners receive null.
      _currentCustomFont = &fonts;
      break;
    }
  }
  OnFontChanged().Invoke(_currentCustomFont);
}

void I18N::setLanguage(const std::string& langCode) {
  const auto code = ParseLanguageCode(langCode);
  if (!code) {
    engine::Log::Error("Language " + langCode + " not recognized!");
    return;
  }
  setLanguage(*code);
}

std::string I18N::getValue(std::string_view key) const {
  return getValue(key, {});
}

std::string I18N::getValue(std::string_view key, std::span<const FormatArg> parameters) const {
  auto table = _langs.find(_gameLang);
  if (table != _langs.end()) {
    auto it = table->second.find(std::string(key));
    // An empty text counts as missing and takes the fallback below.
    if (it != table->second.end() && !it->second.empty()) {
      std::string text;
      const std::string& raw = it->second;
      for (size_t i = 0; i < raw.size(); ++i) {
        // The file writes a line break as a backslash and an n. They are joined into one character
        // before formatting, so the same pair inside a parameter stays as it is.
        if (raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == 'n') {
          text += '\n';
          ++i;
        } else {
          text += raw[i];
        }
      }
      // Without parameters the text skips the formatter, so a "{0}" in it is returned literally.
      return parameters.empty() ? text : CompositeFormat::Format(text, parameters);
    }
  }
  if (key.empty())
    return {};
  // With the default pattern, the key "shop" gives "Translation missing for shop".
  return CompositeFormat::Format(_noTranslationText, {FormatArg(key)});
}

}  // namespace game
