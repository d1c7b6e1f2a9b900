/*
 * Appends single JSON values to m_out; commas between entries and the brackets around them come
 * from the callers through Raw. Numbers go through std::to_chars, which ignores the locale and
 * picks the shortest digits that read back as the same floating-point value.
 */
#include "platform/json/Writer.h"

#include <charconv>
#include <cmath>

namespace json {

void Writer::Integer(int64_t value) {
  // An int64_t takes at most 20 characters, sign included, so the conversion always fits and
  // `error` needs no test.
  char buffer[24];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  m_out.append(buffer, end);
}

void Writer::Number(double value) {
  if (!std::isfinite(value)) {
    m_out += "0";  // JSON has no infinities; nothing we send carries one
    return;
  }
  char buffer[32];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  m_out.append(buffer, end);
}

// Kept apart from the double overload so that 0.1f goes out as 0.1; widened first, it would become
// 0.10000000149011612.
void Writer::Number(float value) {
  if (!std::isfinite(value)) {
    m_out += "0";
    return;
  }
  char buffer[32];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  m_out.append(buffer, end);
}

void Writer::Bool(bool value) {
  m_out += value ? "true" : "false";
}

void Writer::String(std::string_view value) {
  static constexpr char kHex[] = "0123456789abcdef";
  m_out.push_back('"');
  for (char c : value) {
    // Where char is signed, bytes of multi-byte UTF-8 are negative and would pass the
    // control-character test below; as unsigned they are copied unchanged.
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        m_out += "\\\"";
        break;
      case '\\':
        m_out += "\\\\";
        break;
      case '\n':
        m_out += "\\n";
        break;
      case '\r':
        m_out += "\\r";
        break;
      case '\t':
        m_out += "\\t";
        break;
      case '\b':
        m_out += "\\b";
        break;
      case '\f':
        m_out += "\\f";
        break;
      default:
        if (byte < 0x20) {
          m_out += "\\u00";
          m_out.push_back(kHex[byte >> 4]);
          m_out.push_back(kHex[byte & 0xF]);
        } else {
          m_out.push_back(c);
        }
    }
  }
  m_out.push_back('"');
}

void Writer::Name(std::string_view name) {
  String(name);
  m_out.push_back(':');
}

}  // namespace json
