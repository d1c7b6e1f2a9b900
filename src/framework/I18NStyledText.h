#pragma once

#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/render/FontAsset.h"
#include "src/framework/I18NFonts.h"
#include "src/framework/LanguageCode.h"

namespace ui {
class ComponentRegistry;
}

namespace game {

class StringKeyCode;
class StyledText;

// Shows its key list's text on its styled label and swaps the label's font, line spacing,
// size and material for the current language. Subscribes on its first enable and stays
// subscribed (disabled labels keep updating) until it is destroyed.
class I18NStyledText : public engine::Component {
 public:
  // The template kind: its type name and the fields a template wires.
  static void DeclareTemplateKind(ui::ComponentRegistry& registry);
  bool _dontOverwrite = false;  // font changes leave this label alone
  bool _refreshText = false;    // retranslate when first enabled

  void updateTranslation() { _updateTranslation(false); }

 protected:
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void _init();
  void _updateTranslation(bool forceRefresh);
  void _onLanguageChanged(LanguageCode lang);
  void _onFontChanged(const I18NFonts* font);
  void _changeFont(const I18NFonts* font);

  engine::Ref<StyledText> _text;
  engine::Ref<StringKeyCode> _keyCode;
  bool _initialized = false;
  std::shared_ptr<const render::FontAsset> _defaultFont;
  float _defaultLineSpacing = 0.0f;
  float _defaultFontSize = 0.0f;
  std::string _defaultMaterial;
  engine::Event<LanguageCode>::Id m_languageListener = 0;
  engine::Event<const I18NFonts*>::Id m_fontListener = 0;
};

}  // namespace game
