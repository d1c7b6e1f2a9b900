/*
 * Checks and produces UTF-8 one code point at a time, without keeping state between calls.
 * SequenceLength judges a sequence by its lead byte and the range allowed for the byte after it,
 * and IsValid steps through a text by the lengths it returns. Append works the other way and
 * checks nothing.
 */
#include "platform/json/Utf8.h"

#include <cstdint>

namespace json {

// Unicode 15, table 3-7.
size_t Utf8::SequenceLength(std::string_view s, size_t pos) {
  // The lead byte is read without a bounds check, so `pos` must be below `s.size()`.
  const auto at = [&](size_t i) { return static_cast<uint8_t>(s[pos + i]); };
  const size_t left = s.size() - pos;
  const uint8_t b0 = at(0);
  if (b0 < 0x80)
    return 1;
  // The length test comes first, so a sequence cut off by the end of the text gives 0 instead of a
  // read past it.
  const auto cont = [&](size_t i, uint8_t lo = 0x80, uint8_t hi = 0xBF) {
    return i < left && at(i) >= lo && at(i) <= hi;
  };
  if (b0 >= 0xC2 && b0 <= 0xDF)
    return cont(1) ? 2 : 0;
  // A second byte below A0 would be an overlong form of a code point under U+0800.
  if (b0 == 0xE0)
    return cont(1, 0xA0) && cont(2) ? 3 : 0;
  if ((b0 >= 0xE1 && b0 <= 0xEC) || b0 == 0xEE || b0 == 0xEF)
    return cont(1) && cont(2) ? 3 : 0;
  // ED A0 80 would decode to the surrogate U+D800, so the second byte stops at 9F.
  if (b0 == 0xED)
    return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
  if (b0 == 0xF0)
    return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
  if (b0 >= 0xF1 && b0 <= 0xF3)
    return cont(1) && cont(2) && cont(3) ? 4 : 0;
  if (b0 == 0xF4)
    return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
  return 0;
}

bool Utf8::IsValid(std::string_view bytes) {
  for (size_t pos = 0; pos < bytes.size();) {
    const size_t length = SequenceLength(bytes, pos);
    if (length == 0)
      return false;
    pos += length;
  }
  return true;
}

void Utf8::Append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    // U+20AC becomes E2 82 AC.
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace json
