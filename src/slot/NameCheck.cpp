#include "src/slot/NameCheck.h"

#include "src/framework/Ban_string.h"

namespace game {

namespace {

// The code point at `at` and the bytes it takes; 0 bytes for a malformed sequence.
std::pair<char32_t, size_t> Decode(std::string_view text, size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const size_t length = lead < 0x80           ? 1
                        : (lead >> 5) == 0x6  ? 2
                        : (lead >> 4) == 0xE  ? 3
                        : (lead >> 3) == 0x1E ? 4
                                              : 0;
  if (length == 0 || at + length > text.size())
    return {0, 0};
  char32_t c = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80)
      return {0, 0};
    c = (c << 6) | (next & 0x3F);
  }
  static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kMinimum[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
    return {0, 0};
  return {c, length};
}

}  // namespace

int32_t NameCheck::WeightedLength(std::string_view utf8) {
  int32_t length = 0;
  size_t at = 0;
  while (at < utf8.size()) {
    const auto [c, bytes] = Decode(utf8, at);
    if (bytes == 0) {
      length += 2;  // one U+FFFD
      ++at;
      continue;
    }
    at += bytes;
    if (c >= 0x10000)
      length += 4;  // a surrogate pair, two units of weight 2
    else
      length += (c >= 32 && c <= 126) ? 1 : 2;
  }
  return length;
}

std::string NameCheck::TrimSpaces(std::string_view text) {
  const size_t begin = text.find_first_not_of(' ');
  if (begin == std::string_view::npos)
    return {};
  const size_t end = text.find_last_not_of(' ');
  return std::string(text.substr(begin, end - begin + 1));
}

bool NameCheck::HasBanWord(std::string_view text, const std::vector<std::string>& banWords) {
  const std::string lower = Ban_string::LowerCase(text);
  for (const std::string& word : banWords) {
    if (!word.empty() && lower.find(word) != std::string::npos)
      return true;
  }
  return false;
}

NameCheck::Result NameCheck::Check(std::string_view text, const std::vector<std::string>& banWords,
                                   int32_t minimumLength, int32_t characterLimit) {
  Result result;
  result.name = TrimSpaces(text);
  result.weightedLength = WeightedLength(result.name);
  if (HasBanWord(result.name, banWords))
    result.reason = Reason::BanWord;
  else if (result.weightedLength < minimumLength || result.weightedLength > characterLimit)
    result.reason = Reason::Length;
  return result;
}

}  // namespace game
