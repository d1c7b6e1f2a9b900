/*
 * Reads and writes UTF-8 by code point. Next does the decoding and Decode loops over it; counting
 * and prefixes work on the decoded vector, and encoding goes through Append to the json helper.
 * Next moves forward by at least one byte whenever it returns true, so a loop over it ends on
 * malformed input too.
 */
#include "platform/render/Utf8.h"

#include "platform/json/Utf8.h"

namespace render {

namespace {

// Length of the sequence that starts with `lead`, 0 when it cannot start one.
size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80)
    return 1;
  if ((lead & 0xE0) == 0xC0)
    return 2;
  if ((lead & 0xF0) == 0xE0)
    return 3;
  if ((lead & 0xF8) == 0xF0)
    return 4;
  return 0;
}

}  // namespace

bool Utf8::Next(std::string_view text, size_t& i, char32_t& codePoint) {
  if (i >= text.size())
    return false;
  const auto lead = static_cast<unsigned char>(text[i]);
  const size_t length = SequenceLength(lead);
  bool valid = length > 0 && i + length <= text.size();
  // The shift drops the length bits of the lead byte: for length 3 the mask is 0x7F >> 3 = 0x0F,
  // so 0xE3 leaves 3.
  char32_t value = length == 1 ? lead : lead & (0x7F >> length);
  // Each continuation byte adds six bits: E3 81 82 goes from 3 to 0xC1 to 0x3042.
  for (size_t k = 1; valid && k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    valid = (next & 0xC0) == 0x80;
    value = (value << 6) | (next & 0x3F);
  }
  codePoint = valid ? value : 0xFFFD;
  // After a bad sequence just its first byte is skipped, so a good character right behind a
  // truncated one is still read.
  i += valid ? length : 1;
  return true;
}

std::vector<char32_t> Utf8::Decode(std::string_view text) {
  std::vector<char32_t> out;
  // A code point takes at least one byte, so the byte count is enough room.
  out.reserve(text.size());
  size_t at = 0;
  char32_t codePoint = 0;
  while (Next(text, at, codePoint))
    out.push_back(codePoint);
  return out;
}

void Utf8::Append(std::string& out, char32_t cp) {
  json::Utf8::Append(out, cp);
}

std::string Utf8::Encode(const std::vector<char32_t>& codePoints) {
  std::string out;
  for (char32_t cp : codePoints)
    Append(out, cp);
  return out;
}

size_t Utf8::CountCodePoints(std::string_view text) {
  return Decode(text).size();
}

// Cuts between code points, not inside a sequence. The result is encoded anew, so malformed bytes
// come back as U+FFFD and not as they were.
std::string Utf8::Prefix(std::string_view text, size_t count) {
  auto points = Decode(text);
  if (points.size() > count)
    points.resize(count);
  return Encode(points);
}

bool Utf8::IsWide(char32_t cp) {
  return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) ||
         (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
         (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
         (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x20000 && cp <= 0x3FFFD);
}

}  // namespace render
