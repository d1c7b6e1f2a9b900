#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace render {

// Code-point helpers for UTF-8 text; malformed bytes count as one code point each.
class Utf8 {
 public:
  static std::vector<char32_t> Decode(std::string_view text);
  // The code point at `at`, advancing `at` past it; false at the end.
  static bool Next(std::string_view text, size_t& at, char32_t& codePoint);
  static std::string Encode(const std::vector<char32_t>& codePoints);
  static void Append(std::string& out, char32_t codePoint);
  static size_t CountCodePoints(std::string_view text);
  // The first `count` code points.
  static std::string Prefix(std::string_view text, size_t count);
  // CJK ideographs, kana, Hangul and full-width forms: laid out a full em wide.
  static bool IsWide(char32_t codePoint);
};

}  // namespace render
