#pragma once

#include <memory>

#include "platform/render/DrawCommand.h"
#include "platform/render/FontAsset.h"
#include "src/framework/LanguageCode.h"

namespace game {

// Font settings of one language (set in the scene).
struct I18NFonts {
  LanguageCode lang = LanguageCode::EN;
  std::shared_ptr<const render::FontAsset> fontAsset;
  std::shared_ptr<const render::FontAsset> font;  // a plain font; not used
  bool customLineSpacing = false;
  float lineSpacing = 1.0f;
  bool customFontSizeOffset = false;
  int fontSizeOffsetPercent = 0;
  bool customAlignment = false;  // not used
  render::TextAlignment alignment = render::TextAlignment::TopLeft;
};

}  // namespace game
