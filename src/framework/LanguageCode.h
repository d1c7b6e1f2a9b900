#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace game {

// The game's languages; the names are also the column titles of the language file.
enum class LanguageCode : int32_t { EN = 0, JP = 1 };

inline constexpr LanguageCode kAllLanguageCodes[] = {LanguageCode::EN, LanguageCode::JP};

constexpr std::string_view NameOf(LanguageCode code) {
  return code == LanguageCode::JP ? "JP" : "EN";
}

// Exact and case-sensitive: "EN" or "JP".
constexpr std::optional<LanguageCode> ParseLanguageCode(std::string_view name) {
  if (name == "EN")
    return LanguageCode::EN;
  if (name == "JP")
    return LanguageCode::JP;
  return std::nullopt;
}

}  // namespace game
