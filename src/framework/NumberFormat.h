#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "src/framework/DecimalNumber.h"

namespace game {

// Number patterns of composite formats, in the game's one culture (English: "," groups,
// "." decimals). Rounding is half away from zero on the exact decimal value.
class NumberFormat {
 public:
  // "N2", "F0", "D3", "P0" and the like; nothing for a pattern it does not know, or "D"
  // for a number with a fraction.
  static std::optional<std::string> Standard(const DecimalNumber& number, std::string_view format,
                                             bool isInteger);
  // "0.0", "00", "##,.#K", "#,0": "0" and "#" digit places, "." the decimal point, ","
  // between digit places groups, "," directly before the point (or after the last digit
  // place) divides by 1,000, "%" multiplies by 100, quoted or escaped text and any other
  // character print as they stand. Nothing for a pattern it does not support.
  static std::optional<std::string> Custom(DecimalNumber number, std::string_view pattern);

  // True for a one-letter pattern with an optional precision: the standard kind.
  static bool IsStandard(std::string_view format);

  // Integer digits with "," every three places.
  static std::string Group(const std::string& digits);
};

}  // namespace game
