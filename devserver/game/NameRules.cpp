/*
 * Decides whether a player name is acceptable: first no banned word in it, then a weighted length
 * within bounds. Both checks walk the name through one UTF-8 decoder, which reports malformed
 * bytes instead of failing. Banned words pass through the same Lower as the name, so both sides
 * compare alike.
 */
#include "devserver/game/NameRules.h"

#include <cstdint>

namespace devserver::game {

namespace {

// The defaults describe a malformed byte: a replacement character one byte long, so a loop adding
// bytes always moves forward.
struct CodePoint {
  uint32_t value = 0xFFFD;
  size_t bytes = 1;
  bool valid = false;
};

// Needs at to be below s.size(). When a sequence is broken or cut short, only its first byte is
// consumed and the rest is decoded afresh.
CodePoint Next(const std::string& s, size_t at) {
  const auto b0 = static_cast<unsigned char>(s[at]);
  CodePoint cp;
  size_t n = 0;
  uint32_t v = 0;
  if (b0 < 0x80) {
    return {b0, 1, true};
  } else if ((b0 & 0xE0) == 0xC0) {
    n = 2;
    v = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    n = 3;
    v = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    n = 4;
    v = b0 & 0x07;
  } else {
    return cp;
  }
  if (at + n > s.size())
    return cp;
  for (size_t i = 1; i < n; ++i) {
    const auto b = static_cast<unsigned char>(s[at + i]);
    if ((b & 0xC0) != 0x80)
      return cp;
    // Each following byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    v = (v << 6) | (b & 0x3F);
  }
  // Refuses overlong forms, which would give one character several spellings: C0 AF yields 0x2F,
  // below 0x80. Surrogates and values past 0x10FFFF are refused too.
  const uint32_t lowest = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
  if (v < lowest || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF))
    return cp;
  return {v, n, true};
}

// Covers fixed ranges only; other characters pass through unchanged.
uint32_t LowerOf(uint32_t c) {
  if (c >= 'A' && c <= 'Z')
    return c + 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7)  // Latin-1 letters
    return c + 32;
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2)  // Greek
    return c + 32;
  if (c >= 0x410 && c <= 0x42F)  // Cyrillic
    return c + 32;
  // These capitals lie 80 below their small letters, not 32: 0x401 becomes 0x451.
  if (c >= 0x400 && c <= 0x40F)
    return c + 80;
  if (c >= 0xFF21 && c <= 0xFF3A)  // full-width Latin
    return c + 32;
  return c;
}

void Append(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

NameRules::NameRules(std::vector<std::string> banWords, int minimum, int maximum)
    : m_minimum(minimum), m_maximum(maximum) {
  for (auto& word : banWords) {
    // find reports an empty word in any text, so keeping one would refuse every name.
    if (!word.empty())
      m_banWords.push_back(Lower(word));
  }
}

// Printable ASCII weighs 1, other characters below 0x10000 weigh 2 and those above weigh 4, so
// "Ab" with one Chinese character from the basic plane weighs 4. Control characters and malformed
// bytes weigh 2.
int NameRules::WeightedLength(const std::string& utf8) {
  int length = 0;
  for (size_t at = 0; at < utf8.size();) {
    const CodePoint cp = Next(utf8, at);
    at += cp.bytes;
    if (cp.value >= 0x10000)
      length += 4;
    else
      length += (cp.value >= 32 && cp.value <= 126) ? 1 : 2;
  }
  return length;
}

std::string NameRules::Lower(const std::string& utf8) {
  std::string out;
  for (size_t at = 0; at < utf8.size();) {
    const CodePoint cp = Next(utf8, at);
    // Malformed bytes are copied as they are, so they still take part in the word search.
    if (cp.valid)
      Append(out, LowerOf(cp.value));
    else
      out += utf8[at];
    at += cp.bytes;
  }
  return out;
}

std::string NameRules::Refusal(const std::string& name) const {
  const std::string lower = Lower(name);
  for (const auto& word : m_banWords) {
    // Matches anywhere, even inside a longer harmless word.
    if (lower.find(word) != std::string::npos)
      return "name holds a refused word";
  }
  const int length = WeightedLength(name);
  // Both bounds are allowed lengths.
  if (length < m_minimum || length > m_maximum)
    return "name length must be " + std::to_string(m_minimum) + " to " + std::to_string(m_maximum);
  return {};
}

}  // namespace devserver::game
