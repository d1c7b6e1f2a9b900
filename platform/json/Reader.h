#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/json/EnumNames.h"
#include "platform/json/Record.h"

namespace json {

// A strict pull reader that fills records straight from the text, without a document tree
// (a 1,000-row leaderboard must decode well inside a frame).
//
// Rules for server data: a member is matched by exact name, else ignoring ASCII case;
// unknown members are skipped (but must still be valid JSON); a missing member keeps its
// default; null for a text, array or record member is absent; null for a number or bool, a
// number outside its field's range, a fraction for an integer or any other wrong kind fails
// the whole read. A text holding a plain decimal integer is taken for an integer field;
// an enumeration takes its number or its name. A null element inside an array fails, since
// positions in arrays carry meaning (wheel slots), unless the elements are optional.
class Reader {
 public:
  explicit Reader(std::string_view text) : m_text(text) {}

  // Reads the whole text as one T. Returns false on any failure. On success `out` holds
  // the value, or nothing when the whole text is the literal null.
  template <class T>
  static bool Read(std::string_view text, std::optional<T>& out);

  // Primitives for the value readers below. Each skips leading white space.
  bool ConsumeNull() {
    SkipWhitespace();
    if (m_failed || m_pos >= m_text.size() || m_text[m_pos] != 'n')
      return false;
    return ParseLiteral("null");
  }
  bool ReadInteger(int64_t& value);
  bool ReadNumber(double& value);
  bool ReadBool(bool& value);
  bool ReadString(std::string& value);
  bool BeginObject();
  // Next member name of the open object, or false at its end (check Failed()).
  bool NextMember(std::string_view& name);
  bool BeginArray();
  // Whether the open array has another element (false at its end; check Failed()).
  bool NextElement();
  bool SkipValue();
  bool PeekIsString();
  // The next character after white space, or '\0' at the end of the text.
  char Peek();
  // Characters consumed so far (for error positions).
  size_t Offset() const { return m_pos; }
  bool AtEnd();
  bool Failed() const { return m_failed; }
  bool Fail() {
    m_failed = true;
    return false;
  }

  static bool NameMatches(std::string_view fieldName, std::string_view member, bool exact) {
    return exact ? SameName(fieldName, member) : NameMatchesIgnoringCase(fieldName, member);
  }

 private:
  static constexpr int kMaxDepth = 128;

  // Names are short: a first-byte test rejects almost every other field without a call.
  static bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
      return false;
    for (size_t i = 0; i < a.size(); ++i) {
      if (a[i] != b[i])
        return false;
    }
    return true;
  }
  static bool NameMatchesIgnoringCase(std::string_view fieldName, std::string_view member);

  // Compact replies carry no white space, so the common case costs one test.
  void SkipWhitespace() {
    if (m_pos < m_text.size() && static_cast<unsigned char>(m_text[m_pos]) > ' ')
      return;
    SkipWhitespaceRun();
  }
  void SkipWhitespaceRun();
  bool Expect(char c);
  bool PrecededByComma() const;
  // Steps over the separator before the next entry of the open object or array; false at
  // its closing bracket (consumed) or on a syntax error.
  bool AdvanceInContainer(char close);
  bool ParseStringInto(std::string& out);
  bool ParseEscape(std::string& out);
  bool ScanNumber(std::string_view& token, bool& isIntegral);
  bool ReadPlainInteger(int64_t& value);
  bool SkipValueAt(int depth);
  bool ParseLiteral(std::string_view literal);
  bool Finish(bool ok) { return ok ? true : Fail(); }

  std::string_view m_text;
  size_t m_pos = 0;
  bool m_failed = false;
  bool m_firstInContainer = false;
  std::string m_nameScratch;
};

// Value readers, one per field type. Each returns false (and the read fails) on a wrong kind.
bool ReadValue(Reader& reader, int32_t& value);
bool ReadValue(Reader& reader, int64_t& value);
bool ReadValue(Reader& reader, float& value);
bool ReadValue(Reader& reader, bool& value);
bool ReadValue(Reader& reader, std::string& value);

template <WireEnum E>
bool ReadValue(Reader& reader, E& value);
template <class T>
bool ReadValue(Reader& reader, std::vector<T>& values);
template <Record T>
bool ReadValue(Reader& reader, std::optional<T>& value);
template <Record T>
bool ReadValue(Reader& reader, T& record);

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

namespace detail {

bool ReadEnumText(Reader& reader, int64_t& number, const std::string& text, bool matched);

// Dispatches one object member to the field whose name matches it.
template <class R>
struct MemberDispatch {
  Reader& reader;
  std::string_view member;
  bool exact;
  uint64_t& exactlyFilled;
  int only = -1;  // when set, only the field at this index is tried
  int index = 0;
  int matchedIndex = -1;
  bool matched = false;
  bool ok = true;

  // Inlined, so that a record's whole member walk is one function.
  template <class Field>
  [[gnu::always_inline]] inline void operator()(std::string_view name, Field& field) {
    const int fieldIndex = index++;
    if (matched || (only >= 0 && fieldIndex != only) || !Reader::NameMatches(name, member, exact))
      return;
    matched = true;
    matchedIndex = fieldIndex;
    const uint64_t bit = fieldIndex < 64 ? (uint64_t{1} << fieldIndex) : 0;
    if (!exact && (exactlyFilled & bit)) {
      ok = reader.SkipValue();  // the exactly named member wins over its case variant
      return;
    }
    ok = ReadValue(reader, field);
    if (exact)
      exactlyFilled |= bit;
  }
};

}  // namespace detail

template <WireEnum E>
bool ReadValue(Reader& reader, E& value) {
  using Underlying = std::underlying_type_t<E>;
  int64_t number = 0;
  if (reader.PeekIsString()) {
    std::string text;
    if (!reader.ReadString(text))
      return false;
    bool matched = false;
    for (bool exact : {true, false}) {
      for (const auto& [name, enumValue] : EnumNames<E>::kValues) {
        if (!matched && Reader::NameMatches(name, text, exact)) {
          number = static_cast<int64_t>(enumValue);
          matched = true;
        }
      }
    }
    if (!detail::ReadEnumText(reader, number, text, matched))
      return false;
  } else if (!reader.ReadInteger(number)) {
    return false;
  }
  if (number < std::numeric_limits<Underlying>::min() ||
      number > std::numeric_limits<Underlying>::max()) {
    return reader.Fail();
  }
  value = static_cast<E>(static_cast<Underlying>(number));
  return true;
}

template <class T>
bool ReadValue(Reader& reader, std::vector<T>& values) {
  values.clear();
  if (reader.ConsumeNull())
    return true;
  if (!reader.BeginArray())
    return false;
  while (reader.NextElement()) {
    if constexpr (IsOptional<T>::value) {
      // A list of optional records says where an element may be missing.
      if (reader.ConsumeNull()) {
        values.emplace_back();
        continue;
      }
    } else if (reader.ConsumeNull()) {
      return reader.Fail();
    }
    // Read in place: a failed read fails the whole text, so a half-read element never
    // reaches a caller.
    if (!ReadValue(reader, values.emplace_back()))
      return false;
  }
  return !reader.Failed();
}

template <Record T>
bool ReadValue(Reader& reader, std::optional<T>& value) {
  value.reset();
  if (reader.ConsumeNull())
    return true;
  if (!ReadValue(reader, value.emplace())) {
    value.reset();
    return false;
  }
  return true;
}

template <Record T>
bool ReadValue(Reader& reader, T& record) {
  if (!reader.BeginObject())
    return false;
  uint64_t exactlyFilled = 0;
  int expected = 0;  // members mostly arrive in declared order: try the next field first
  std::string_view member;
  while (reader.NextMember(member)) {
    bool matched = false;
    for (int pass = 0; pass < 3 && !matched; ++pass) {
      detail::MemberDispatch<T> dispatch{reader, member, pass < 2, exactlyFilled};
      if (pass == 0)
        dispatch.only = expected;
      T::Visit(record, dispatch);
      if (!dispatch.ok)
        return reader.Fail();
      matched = dispatch.matched;
      if (matched)
        expected = dispatch.matchedIndex + 1;
    }
    if (!matched && !reader.SkipValue())
      return false;
  }
  return !reader.Failed();
}

template <class T>
bool Reader::Read(std::string_view text, std::optional<T>& out) {
  out.reset();
  Reader reader(text);
  if (reader.ConsumeNull())
    return reader.AtEnd();
  if (reader.Failed())
    return false;
  T value{};
  if (!ReadValue(reader, value) || !reader.AtEnd())
    return false;
  out = std::move(value);
  return true;
}

}  // namespace json
