/*
 * Reads JSON straight from m_text by moving m_pos forward, without building a tree. Callers open a
 * container, step through it with NextMember or NextElement, and read or skip one value after each
 * successful step. Those steps return false both at the closing bracket and on an error, so
 * m_failed is what tells the two apart. The ReadValue overloads at the end add null handling and
 * range checks on top of the Reader methods.
 */
#include "platform/json/Reader.h"

#include <charconv>
#include <cmath>

#include "platform/json/Utf8.h"

namespace json {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Folds only A to Z; the bytes of multi-byte characters pass through unchanged.
char FoldAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

constexpr uint32_t kReplacementCharacter = 0xFFFD;

// Bytes that stand for themselves inside a string: ASCII from the space up, but for the
// quote and the backslash. One table test per byte keeps the scanning loops tight.
struct PlainTable {
  bool plain[256] = {};
  constexpr PlainTable() {
    for (int c = 0x20; c < 0x80; ++c)
      plain[c] = c != '"' && c != '\\';
  }
};
constexpr PlainTable kPlain;

bool IsPlain(char c) {
  // The cast matters where char is signed: a byte from 0x80 up would otherwise become a negative
  // index.
  return kPlain.plain[static_cast<unsigned char>(c)];
}

// A plain decimal integer in a text: an optional minus and digits, nothing else.
bool ParseDecimalText(std::string_view text, int64_t& value) {
  if (text.empty())
    return false;
  size_t digitsFrom = text[0] == '-' ? 1 : 0;
  if (digitsFrom == text.size())
    return false;
  for (size_t i = digitsFrom; i < text.size(); ++i) {
    if (!IsDigit(text[i]))
      return false;
  }
  // Overflow is reported through error and fails. Leading zeros pass here, so the text "007" gives
  // 7, although a bare 007 is not a valid JSON number.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

bool Reader::NameMatchesIgnoringCase(std::string_view fieldName, std::string_view member) {
  if (fieldName.size() != member.size())
    return false;
  for (size_t i = 0; i < fieldName.size(); ++i) {
    if (FoldAscii(fieldName[i]) != FoldAscii(member[i]))
      return false;
  }
  return true;
}

void Reader::SkipWhitespaceRun() {
  while (m_pos < m_text.size()) {
    char c = m_text[m_pos];
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
      return;
    ++m_pos;
  }
}

bool Reader::Expect(char c) {
  SkipWhitespace();
  if (m_pos < m_text.size() && m_text[m_pos] == c) {
    ++m_pos;
    return true;
  }
  return Fail();
}

// False when anything but whitespace follows the value, and also after an earlier failure.
bool Reader::AtEnd() {
  SkipWhitespace();
  return !m_failed && m_pos == m_text.size();
}

bool Reader::PeekIsString() {
  SkipWhitespace();
  return m_pos < m_text.size() && m_text[m_pos] == '"';
}

// Leaves m_pos alone on a mismatch, so callers can try one literal after another. It needs a
// non-empty literal, does not skip whitespace, and does not look at what follows: "truex" matches
// "true" and leaves the x for the next read to refuse.
bool Reader::ParseLiteral(std::string_view literal) {
  if (m_pos >= m_text.size() || m_text[m_pos] != literal[0] ||
      m_text.substr(m_pos, literal.size()) != literal)
    return false;
  m_pos += literal.size();
  return true;
}

// Returns '\0' at the end of the text.
char Reader::Peek() {
  SkipWhitespace();
  return m_pos < m_text.size() ? m_text[m_pos] : '\0';
}

bool Reader::ReadBool(bool& value) {
  SkipWhitespace();
  if (ParseLiteral("true")) {
    value = true;
    return true;
  }
  if (ParseLiteral("false")) {
    value = false;
    return true;
  }
  return Fail();
}

// Checks the JSON number grammar without converting. The scan runs on the local p, and m_pos moves
// only once the whole token is accepted. For "-12.5e3" the token is the full text and isIntegral
// is false.
bool Reader::ScanNumber(std::string_view& token, bool& isIntegral) {
  SkipWhitespace();
  const size_t start = m_pos;
  size_t p = m_pos;
  const size_t n = m_text.size();
  if (p < n && m_text[p] == '-')
    ++p;
  if (p >= n || !IsDigit(m_text[p]))
    return Fail();
  // A leading zero ends the integer part, so "012" yields the token "0" and leaves "12" behind,
  // where a comma, a bracket or the end is expected.
  if (m_text[p] == '0') {
    ++p;
  } else {
    while (p < n && IsDigit(m_text[p]))
      ++p;
  }
  isIntegral = true;
  if (p < n && m_text[p] == '.') {
    isIntegral = false;
    ++p;
    if (p >= n || !IsDigit(m_text[p]))
      return Fail();
    while (p < n && IsDigit(m_text[p]))
      ++p;
  }
  if (p < n && (m_text[p] == 'e' || m_text[p] == 'E')) {
    isIntegral = false;
    ++p;
    if (p < n && (m_text[p] == '+' || m_text[p] == '-'))
      ++p;
    if (p >= n || !IsDigit(m_text[p]))
      return Fail();
    while (p < n && IsDigit(m_text[p]))
      ++p;
  }
  token = m_text.substr(start, p - start);
  m_pos = p;
  return true;
}

// A plain integer of up to 18 digits, which cannot overflow, read in one scan; anything
// else (a text, a fraction, an exponent, more digits, a leading zero) takes the full path.
bool Reader::ReadPlainInteger(int64_t& value) {
  // Expects m_pos on the first character of the number; ReadInteger has already skipped whitespace
  // through PeekIsString. Returning false here is no error: m_pos and value are untouched, and the
  // caller scans again.
  const size_t n = m_text.size();
  size_t p = m_pos;
  const bool negative = p < n && m_text[p] == '-';
  if (negative)
    ++p;
  const size_t digitsFrom = p;
  int64_t magnitude = 0;
  while (p < n && IsDigit(m_text[p]) && p - digitsFrom < 18) {
    magnitude = magnitude * 10 + (m_text[p] - '0');
    ++p;
  }
  const size_t digits = p - digitsFrom;
  if (digits == 0 || (digits > 1 && m_text[digitsFrom] == '0'))
    return false;
  // The loop stops after 18 digits, so a digit here means a longer number, which the full path
  // checks for overflow.
  if (p < n && (IsDigit(m_text[p]) || m_text[p] == '.' || m_text[p] == 'e' || m_text[p] == 'E'))
    return false;
  value = negative ? -magnitude : magnitude;
  m_pos = p;
  return true;
}

bool Reader::ReadInteger(int64_t& value) {
  // Integers sent as text, such as "-42", are accepted, but a quoted "5.0" is not, since only a
  // minus and digits may appear inside the quotes.
  if (PeekIsString()) {
    std::string text;
    if (!ReadString(text))
      return false;
    return Finish(ParseDecimalText(text, value));
  }
  if (ReadPlainInteger(value))
    return true;
  std::string_view token;
  bool isIntegral = false;
  if (!ScanNumber(token, isIntegral))
    return false;
  if (isIntegral) {
    auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    return Finish(error == std::errc() && end == token.data() + token.size());
  }
  // 1e3 or 5.0 are whole numbers written another way; 5.5 is a fraction and fails.
  double number = 0.0;
  auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), number);
  if (error != std::errc() || !std::isfinite(number) || std::trunc(number) != number)
    return Fail();
  // Converting a double outside the int64 range is undefined, so it is refused first. The upper
  // test is >= because 2^63 is exact as a double while the largest int64, one less, is not.
  if (number < -9223372036854775808.0 || number >= 9223372036854775808.0)
    return Fail();
  value = static_cast<int64_t>(number);
  return true;
}

bool Reader::ReadNumber(double& value) {
  std::string_view token;
  bool isIntegral = false;
  if (!ScanNumber(token, isIntegral))
    return false;
  auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
  // A number too large for a double, such as 1e400, fails instead of turning into infinity.
  return Finish(error == std::errc() && std::isfinite(value));
}

// Decodes one string and repairs its UTF-8 in the same pass: an ill-formed sequence
// becomes U+FFFD, so no caller has to check the text again. Runs of plain bytes are
// appended in one go.
bool Reader::ParseStringInto(std::string& out) {
  SkipWhitespace();
  if (m_pos >= m_text.size() || m_text[m_pos] != '"')
    return Fail();
  ++m_pos;
  out.clear();
  const size_t size = m_text.size();
  // The bytes from runStart to m_pos are accepted but not yet appended. Whatever ends a run must
  // append it first and then move runStart past the bytes it handled.
  size_t runStart = m_pos;
  while (m_pos < size) {
    if (IsPlain(m_text[m_pos])) {
      ++m_pos;
      continue;
    }
    const auto c = static_cast<unsigned char>(m_text[m_pos]);
    if (c >= 0x80) {
      const size_t length = Utf8::SequenceLength(m_text, m_pos);
      if (length != 0) {
        // A well-formed multi-byte sequence stays in the run and is copied unchanged with it.
        m_pos += length;
        continue;
      }
      out.append(m_text.data() + runStart, m_pos - runStart);
      Utf8::Append(out, kReplacementCharacter);
      // Only one byte is skipped, so the next one is judged afresh: a stray 0xFF between a and b
      // gives a, U+FFFD, b.
      runStart = ++m_pos;
      continue;
    }
    out.append(m_text.data() + runStart, m_pos - runStart);
    ++m_pos;
    if (c == '"')
      return true;
    // What gets here is a control character or a backslash. Raw control characters are refused, so
    // ParseEscape runs only after a backslash.
    if (c < 0x20 || !ParseEscape(out))
      return Fail();
    runStart = m_pos;
  }
  return Fail();
}

// The escape after a backslash (already consumed).
bool Reader::ParseEscape(std::string& out) {
  if (m_pos >= m_text.size())
    return false;
  const char e = m_text[m_pos++];
  switch (e) {
    case '"':
    case '\\':
    case '/':
      out.push_back(e);
      return true;
    case 'b':
      out.push_back('\b');
      return true;
    case 'f':
      out.push_back('\f');
      return true;
    case 'n':
      out.push_back('\n');
      return true;
    case 'r':
      out.push_back('\r');
      return true;
    case 't':
      out.push_back('\t');
      return true;
    case 'u':
      break;
    default:
      return false;
  }
  auto readHex4 = [this](uint32_t& unit) {
    // Checked up front, because the loop below reads four characters without testing for the end.
    if (m_pos + 4 > m_text.size())
      return false;
    unit = 0;
    for (int i = 0; i < 4; ++i) {
      int h = HexValue(m_text[m_pos++]);
      if (h < 0)
        return false;
      unit = unit * 16 + static_cast<uint32_t>(h);
    }
    return true;
  };
  uint32_t unit = 0;
  if (!readHex4(unit))
    return false;
  if (unit >= 0xD800 && unit <= 0xDBFF && m_text.substr(m_pos, 2) == "\\u") {
    const size_t afterHigh = m_pos;
    m_pos += 2;
    uint32_t low = 0;
    if (!readHex4(low))
      return false;
    if (low >= 0xDC00 && low <= 0xDFFF) {
      Utf8::Append(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
      return true;
    }
    m_pos = afterHigh;  // a lone high surrogate; the next escape stands on its own
    Utf8::Append(out, kReplacementCharacter);
    return true;
  }
  // A low surrogate with no high one before it is replaced too, as it has no valid UTF-8 form.
  Utf8::Append(out, (unit >= 0xD800 && unit <= 0xDFFF) ? kReplacementCharacter : unit);
  return true;
}

bool Reader::ReadString(std::string& value) {
  return ParseStringInto(value);
}

// "[1,]" and {"a":1,} are not JSON: the last thing before a closing bracket is no comma.
bool Reader::PrecededByComma() const {
  size_t back = m_pos;
  while (back > 0 && (m_text[back - 1] == ' ' || m_text[back - 1] == '\t' ||
                      m_text[back - 1] == '\n' || m_text[back - 1] == '\r')) {
    --back;
  }
  // A comma inside a string cannot mislead this test: in ["a,"] the character before the bracket
  // is the quote.
  return back > 0 && m_text[back - 1] == ',';
}

bool Reader::BeginObject() {
  if (!Expect('{'))
    return false;
  m_firstInContainer = true;
  return true;
}

// Moves to the next item, taking the comma before every item but the first. True means an item
// should follow, which the caller must read or skip before the next call.
bool Reader::AdvanceInContainer(char close) {
  if (m_failed)
    return false;
  SkipWhitespace();
  if (m_pos < m_text.size() && m_text[m_pos] == close) {
    if (!m_firstInContainer && PrecededByComma())
      return Fail();
    ++m_pos;
    // One flag serves all nesting levels, so closing a container must clear it: in [[],2] the
    // inner array leaves it set, and the outer one would otherwise not expect the comma before 2.
    m_firstInContainer = false;
    return false;
  }
  if (!m_firstInContainer && !Expect(','))
    return false;
  m_firstInContainer = false;
  return true;
}

// The name is valid only for a short time: it may point into m_nameScratch, which the next decoded
// name or a skipped string overwrites. Use or copy it before reading on.
bool Reader::NextMember(std::string_view& name) {
  if (!AdvanceInContainer('}'))
    return false;
  SkipWhitespace();
  // Names without escapes are viewed in place; the rest are decoded into scratch.
  if (m_pos < m_text.size() && m_text[m_pos] == '"') {
    const size_t start = m_pos + 1;
    size_t p = start;
    while (p < m_text.size() && IsPlain(m_text[p]))
      ++p;
    if (p < m_text.size() && m_text[p] == '"') {
      name = m_text.substr(start, p - start);
      m_pos = p + 1;
      return Expect(':');
    }
  }
  // Names with non-ASCII bytes come this way as well, since IsPlain refuses them and their UTF-8
  // may need repair.
  if (!ParseStringInto(m_nameScratch))
    return false;
  name = m_nameScratch;
  return Expect(':');
}

bool Reader::BeginArray() {
  if (!Expect('['))
    return false;
  m_firstInContainer = true;
  return true;
}

bool Reader::NextElement() {
  return AdvanceInContainer(']');
}

bool Reader::SkipValue() {
  return SkipValueAt(0);
}

bool Reader::SkipValueAt(int depth) {
  // Each level of nesting recurses, so this limit bounds stack use on deeply nested input.
  if (depth > kMaxDepth)
    return Fail();
  SkipWhitespace();
  if (m_pos >= m_text.size())
    return Fail();
  const char c = m_text[m_pos];
  // Skipped strings are still decoded, so a bad escape inside an ignored value fails the read.
  if (c == '"')
    return ParseStringInto(m_nameScratch);
  if (c == '{') {
    BeginObject();
    std::string_view name;
    while (NextMember(name)) {
      if (!SkipValueAt(depth + 1))
        return false;
    }
    // The loop also ends when NextMember fails, so reaching this line does not prove that the
    // object was closed.
    return !m_failed;
  }
  if (c == '[') {
    BeginArray();
    while (NextElement()) {
      if (!SkipValueAt(depth + 1))
        return false;
    }
    return !m_failed;
  }
  if (ParseLiteral("true") || ParseLiteral("false") || ParseLiteral("null"))
    return true;
  std::string_view token;
  bool isIntegral = false;
  return ScanNumber(token, isIntegral);
}

bool ReadValue(Reader& reader, int64_t& value) {
  if (reader.ConsumeNull())
    return reader.Fail();
  return reader.ReadInteger(value);
}

bool ReadValue(Reader& reader, int32_t& value) {
  int64_t wide = 0;
  if (!ReadValue(reader, wide))
    return false;
  // Read at 64 bits first, so 2147483648 is seen in full and refused here rather than wrapping to
  // a negative number.
  if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max()) {
    return reader.Fail();
  }
  value = static_cast<int32_t>(wide);
  return true;
}

bool ReadValue(Reader& reader, float& value) {
  if (reader.ConsumeNull())
    return reader.Fail();
  double number = 0.0;
  if (!reader.ReadNumber(number))
    return false;
  // Tested before the cast, since converting a double beyond the float range is undefined.
  if (std::fabs(number) > static_cast<double>(std::numeric_limits<float>::max())) {
    return reader.Fail();
  }
  value = static_cast<float>(number);
  return true;
}

bool ReadValue(Reader& reader, bool& value) {
  if (reader.ConsumeNull())
    return reader.Fail();
  return reader.ReadBool(value);
}

bool ReadValue(Reader& reader, std::string& value) {
  // Null reads as an empty string, whereas the number and bool overloads treat it as a failure.
  if (reader.ConsumeNull()) {
    value.clear();
    return true;
  }
  return reader.ReadString(value);
}

namespace detail {

// When a name matched, number is left as the caller passed it; otherwise the text itself may be
// the number, so "3" gives 3 and an unknown name fails.
bool ReadEnumText(Reader& reader, int64_t& number, const std::string& text, bool matched) {
  if (matched)
    return true;
  return ParseDecimalText(text, number) ? true : reader.Fail();
}

}  // namespace detail

}  // namespace json
