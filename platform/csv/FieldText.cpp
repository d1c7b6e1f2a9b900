#include "platform/csv/FieldText.h"

#include <limits>

namespace csv {

namespace {

// The code points with Unicode's White_Space property.
bool IsWhiteSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// The code point whose UTF-8 form is exactly `bytes`, or none for anything else. The white
// space above U+007F takes two or three bytes, so longer forms never match.
std::optional<char32_t> DecodeOne(std::string_view bytes) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  for (size_t i = 1; i < bytes.size(); ++i) {
    if ((byte(i) & 0xC0) != 0x80)
      return std::nullopt;
  }
  if (bytes.size() == 1 && byte(0) < 0x80)
    return byte(0);
  // Overlong forms (a space in two bytes) are no code point.
  if (bytes.size() == 2 && byte(0) >= 0xC2 && byte(0) <= 0xDF)
    return static_cast<char32_t>(((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F));
  if (bytes.size() == 3 && (byte(0) & 0xF0) == 0xE0 && (byte(0) != 0xE0 || byte(1) >= 0xA0))
    return static_cast<char32_t>(((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) |
                                 (byte(2) & 0x3F));
  return std::nullopt;
}

// Length of the white space that the text starts (or ends) with: 0 when none.
size_t LeadingWhiteSpace(std::string_view text) {
  for (size_t length = 1; length <= 3 && length <= text.size(); ++length) {
    const auto c = DecodeOne(text.substr(0, length));
    if (c)
      return IsWhiteSpace(*c) ? length : 0;
  }
  return 0;
}

size_t TrailingWhiteSpace(std::string_view text) {
  for (size_t length = 1; length <= 3 && length <= text.size(); ++length) {
    const auto c = DecodeOne(text.substr(text.size() - length));
    if (c)
      return IsWhiteSpace(*c) ? length : 0;
  }
  return 0;
}

}  // namespace

std::string_view FieldText::TrimBlanks(std::string_view text) {
  while (const size_t length = LeadingWhiteSpace(text))
    text.remove_prefix(length);
  while (const size_t length = TrailingWhiteSpace(text))
    text.remove_suffix(length);
  return text;
}

std::vector<std::string_view> FieldText::SplitAtEveryComma(std::string_view text) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) {
      fields.push_back(text.substr(start));
      return fields;
    }
    fields.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
}

std::optional<int64_t> FieldText::ParseInt64(std::string_view text) {
  text = TrimBlanks(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty())
    return std::nullopt;
  // Accumulate the magnitude unsigned so INT64_MIN parses without overflow.
  const uint64_t limit =
      negative ? uint64_t{1} << 63 : uint64_t{std::numeric_limits<int64_t>::max()};
  uint64_t magnitude = 0;
  for (char c : text) {
    if (c < '0' || c > '9')
      return std::nullopt;
    const auto digit = static_cast<uint64_t>(c - '0');
    if (magnitude > (limit - digit) / 10)
      return std::nullopt;
    magnitude = magnitude * 10 + digit;
  }
  if (negative)
    return magnitude == (uint64_t{1} << 63) ? std::numeric_limits<int64_t>::min()
                                            : -static_cast<int64_t>(magnitude);
  return static_cast<int64_t>(magnitude);
}

std::optional<int32_t> FieldText::ParseInt32(std::string_view text) {
  const auto value = ParseInt64(text);
  if (!value || *value < std::numeric_limits<int32_t>::min() ||
      *value > std::numeric_limits<int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<int32_t>(*value);
}

}  // namespace csv
