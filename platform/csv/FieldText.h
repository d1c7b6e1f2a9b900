#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace csv {

// Helpers for rows that split their own raw record: a cut at every comma (quotes not
// honoured) and strict decimal integers.
class FieldText {
 public:
  static std::vector<std::string_view> SplitAtEveryComma(std::string_view text);
  // The text without leading and trailing white space: every code point with Unicode's
  // White_Space property (the ASCII blanks, U+00A0, U+3000 and the rest), in UTF-8.
  static std::string_view TrimBlanks(std::string_view text);

  // Optional white space, one optional sign, decimal digits, optional white space; nothing
  // else, and within the column's range.
  static std::optional<int64_t> ParseInt64(std::string_view text);
  static std::optional<int32_t> ParseInt32(std::string_view text);
};

}  // namespace csv
