/*
 * Turns a value into JSON text by choosing WriteValue overloads at compile time. Writer::Write
 * starts with an empty buffer; scalars end in a Writer method, while arrays, optionals and records
 * call WriteValue again for what they hold. A record hands a MemberWriter to its own Visit, which
 * calls it for the members in turn.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/json/EnumNames.h"
#include "platform/json/Record.h"

namespace json {

// Compact JSON (no spaces) with members in the order the record declares them. An absent
// text is written as "", an absent array as [], an absent record as null; enumerations go
// out as their number.
class Writer {
 public:
  template <class T>
  static std::string Write(const T& value) {
    Writer writer;
    // The overloads are declared after this class; the call finds them on instantiation through
    // the namespace of its Writer argument.
    WriteValue(writer, value);
    // m_out is a member, so without the move the returned string would be a copy.
    return std::move(writer.m_out);
  }

  void Integer(int64_t value);
  void Number(double value);
  void Number(float value);
  void Bool(bool value);
  void String(std::string_view value);
  void Null() { m_out += "null"; }
  // Nothing is escaped or checked here, so callers must keep brackets and commas balanced.
  void Raw(char c) { m_out.push_back(c); }
  void Name(std::string_view name);

 private:
  std::string m_out;
};

inline void WriteValue(Writer& writer, int32_t value) {
  writer.Integer(value);
}
inline void WriteValue(Writer& writer, int64_t value) {
  writer.Integer(value);
}
inline void WriteValue(Writer& writer, float value) {
  writer.Number(value);
}
inline void WriteValue(Writer& writer, bool value) {
  writer.Bool(value);
}
inline void WriteValue(Writer& writer, const std::string& value) {
  writer.String(value);
}

template <WireEnum E>
void WriteValue(Writer& writer, E value) {
  writer.Integer(static_cast<int64_t>(value));
}

template <class T>
void WriteValue(Writer& writer, const std::vector<T>& values);
template <Record T>
void WriteValue(Writer& writer, const std::optional<T>& value);
template <Record T>
void WriteValue(Writer& writer, const T& record);

namespace detail {

// Serves a single object, since `first` is never set back. A nested record gets its own instance
// in WriteValue, so its commas don't disturb those of the outer one.
struct MemberWriter {
  Writer& writer;
  bool first = true;

  template <class Field>
  void operator()(std::string_view name, const Field& field) {
    if (!first)
      writer.Raw(',');
    first = false;
    writer.Name(name);
    WriteValue(writer, field);
  }
};

}  // namespace detail

template <class T>
void WriteValue(Writer& writer, const std::vector<T>& values) {
  writer.Raw('[');
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0)
      writer.Raw(',');
    WriteValue(writer, values[i]);
  }
  writer.Raw(']');
}

template <Record T>
void WriteValue(Writer& writer, const std::optional<T>& value) {
  if (value) {
    WriteValue(writer, *value);
  } else {
    writer.Null();
  }
}

template <Record T>
void WriteValue(Writer& writer, const T& record) {
  writer.Raw('{');
  detail::MemberWriter members{writer};
  // Fields "a" holding 1 and "b" holding an empty array give {"a":1,"b":[]}. The visitor is a
  // named variable because Visit takes it by non-const reference.
  T::Visit(record, members);
  writer.Raw('}');
}

}  // namespace json
