#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "src/framework/FormatArg.h"
#include "src/framework/I18NFonts.h"
#include "src/framework/LanguageCode.h"

namespace storage {
class KeyValueStore;
}

namespace game {

// The localisation service: the language file's texts per language, the current language
// (chosen from the device at parse time) and the per-language fonts. One scene component;
// the first one found serves every caller.
class I18N : public engine::Component {
 public:
  static constexpr std::string_view GAME_LANG = "game_language";

  // Set in the scene.
  std::string ENUnderlay, ENOutline, ENUO, JPUnderlay, JPOutline, JPUO;  // material names
  std::string _noTranslationText = "Translation missing for {0}";
  bool _useCustomFonts = false;
  std::vector<I18NFonts> _langFonts;
  std::string _languageFileAddress = "LangFile";
  storage::KeyValueStore* _preferences = nullptr;  // where the language's name is written

  // The service: the registered one, or the first found among the loaded scene objects.
  static I18N* instance();
  static engine::Event<LanguageCode>& OnLanguageChanged();
  static engine::Event<const I18NFonts*>& OnFontChanged();

  LanguageCode gameLang() const { return _gameLang; }
  bool useCustomFonts() const { return _useCustomFonts; }
  const I18NFonts* customFont() const { return _useCustomFonts ? _currentCustomFont : nullptr; }
  bool IsInit() const { return m_isInit; }
  const std::vector<LanguageCode>& availableLangs() const { return _availableLangs; }

  // Starts loading the language file from the asset catalogue; IsInit turns true when it is
  // parsed. A file that cannot be loaded gives empty tables (and an error in the log), so
  // start-up, which waits for IsInit, never hangs on it.
  void LoadLangFile();
  // Parses the text as the language file and picks the language from the device.
  void init(std::string_view languageFileText);

  void setLanguage(LanguageCode langCode);
  // Exact names only ("EN", "JP"); any other is refused with an error and changes nothing.
  void setLanguage(const std::string& langCode);

  std::string getValue(std::string_view key) const;
  std::string getValue(std::string_view key, std::span<const FormatArg> parameters) const;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void FinishLoad(std::string_view text, bool loaded);

  static engine::Ref<I18N>& Instance();
  static LanguageCode _defaultLang;

  std::map<LanguageCode, std::map<std::string, std::string>> _langs;
  std::vector<LanguageCode> _availableLangs;
  LanguageCode _gameLang = LanguageCode::EN;
  const I18NFonts* _currentCustomFont = nullptr;
  bool m_isInit = false;
};

}  // namespace game
