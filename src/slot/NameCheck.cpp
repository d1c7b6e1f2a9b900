/*
 * Judges a typed display name without keeping any state. Check trims the text first, then weighs
 * and searches the trimmed copy, so the name, weight and reason in its result describe the same
 * string. The caller supplies the refused words and both length bounds.
 */
#include "src/slot/NameCheck.h"

#include "platform/json/Utf8.h"
#include "src/framework/Ban_string.h"

namespace game {

int32_t NameCheck::WeightedLength(std::string_view utf8) {
  int32_t length = 0;
  size_t at = 0;
  while (at < utf8.size()) {
    const size_t bytes = json::Utf8::SequenceLength(utf8, at);
    // A malformed byte is stepped over singly, so the loop keeps moving and can pick up a valid
    // sequence right after it.
    if (bytes == 0) {
      length += 2;  // one U+FFFD
      ++at;
      continue;
    }
    const auto lead = static_cast<unsigned char>(utf8[at]);
    at += bytes;
    // For example, "Añ" weighs 1 + 2 = 3, and one four-byte emoji adds 4.
    if (bytes == 4)
      length += 4;  // outside the BMP: a surrogate pair, two units of weight 2
    else
      length += (bytes == 1 && lead >= 32 && lead <= 126) ? 1 : 2;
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
  // A refused word outranks a bad length. Both bounds are inclusive, and a text of nothing but
  // spaces arrives here with weight 0.
  if (HasBanWord(result.name, banWords))
    result.reason = Reason::BanWord;
  else if (result.weightedLength < minimumLength || result.weightedLength > characterLimit)
    result.reason = Reason::Length;
  return result;
}

}  // namespace game
