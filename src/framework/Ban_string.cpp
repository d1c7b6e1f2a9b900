#include "src/framework/Ban_string.h"

#include "platform/json/Utf8.h"

namespace game {

namespace {

char32_t LowerOf(char32_t c) {
  if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ||
      (c >= 0x391 && c <= 0x3AB && c != 0x3A2) || (c >= 0x410 && c <= 0x42F) ||
      (c >= 0xFF21 && c <= 0xFF3A)) {
    return c >= 0xFF21 ? c + 0x20 : c >= 0x410 ? c + 0x20 : c + 0x20;
  }
  if (c >= 0x400 && c <= 0x40F)
    return c + 0x50;
  // Latin Extended-A pairs: even upper, odd lower (with the exceptions of the I-dot range).
  if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 &&
      c != 0x17F) {
    const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (oddUpper ? (c % 2 == 1) : (c % 2 == 0))
      return c + 1;
  }
  return c;
}

// The code point starting at `at` and its length; length 0 for a malformed sequence.
std::pair<char32_t, size_t> DecodeAt(std::string_view text, size_t at) {
  const size_t length = json::Utf8::SequenceLength(text, at);
  if (length == 0)
    return {0, 0};
  const auto lead = static_cast<unsigned char>(text[at]);
  char32_t c = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i)
    c = (c << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
  return {c, length};
}

}  // namespace

std::string Ban_string::LowerCase(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t at = 0;
  while (at < text.size()) {
    const auto [c, length] = DecodeAt(text, at);
    if (length == 0) {
      out += text[at++];
      continue;
    }
    json::Utf8::Append(out, LowerOf(c));
    at += length;
  }
  return out;
}

bool Ban_string::ParseDataRow(const std::string& dataRowString) {
  const Fields fields(dataRowString);
  const auto id = fields.Int(0);
  auto word = fields.AfterFirstComma();
  if (!id || !word)
    return false;
  size_t begin = 0;
  size_t end = word->size();
  while (begin < end && (*word)[begin] == '"')
    ++begin;
  while (end > begin && (*word)[end - 1] == '"')
    --end;
  // An empty word is contained in every name and would refuse them all.
  if (begin == end)
    return false;
  SetId(*id);
  m_banWord = LowerCase(std::string_view(*word).substr(begin, end - begin));
  return true;
}

}  // namespace game
