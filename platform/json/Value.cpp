/*
 * Builds a Value tree by recursive descent, with the pull Reader doing the low-level reading.
 * Value::Parse runs a one-use TreeParser, whose ParseValue picks a branch by the next character;
 * objects and arrays call it again one level deeper for their contents. A failure travels up as an
 * empty optional while its message waits in m_error, where the first one recorded stays.
 */
#include "platform/json/Value.h"

#include <algorithm>

#include "platform/json/Reader.h"

namespace json {

namespace {

// The root has depth 0, so a value inside 64 containers is accepted and one inside 65 fails. The
// limit also bounds the recursion of ParseValue.
constexpr int kMaxDepth = 64;

class TreeParser {
 public:
  explicit TreeParser(std::string_view text) : m_text(text), m_reader(text) {}

  std::optional<Value> ParseDocument(std::string& error) {
    std::optional<Value> value = ParseValue(0);
    if (value && !m_reader.AtEnd())
      Fail("text after the end of the document");
    // Trailing text leaves `value` set and only fills m_error, so both are tested. On success
    // `error` is left untouched.
    if (!m_error.empty() || !value) {
      if (m_error.empty())
        Fail("syntax error");
      error = m_error;
      return std::nullopt;
    }
    return value;
  }

 private:
  void Fail(const std::string& what) {
    if (!m_error.empty())
      return;
    const size_t offset = std::min(m_reader.Offset(), m_text.size());
    const auto line = 1 + std::count(m_text.begin(), m_text.begin() + offset, '\n');
    m_error = what + " on line " + std::to_string(line);
  }

  std::optional<Value> ParseValue(int depth) {
    if (depth > kMaxDepth) {
      Fail("nesting too deep");
      return std::nullopt;
    }
    switch (m_reader.Peek()) {
      case '{':
        return ParseObject(depth);
      case '[':
        return ParseArray(depth);
      case '"': {
        std::string text;
        if (!m_reader.ReadString(text))
          return Failed("bad string");
        return Value::String(std::move(text));
      }
      case 't':
      case 'f': {
        bool flag = false;
        if (!m_reader.ReadBool(flag))
          return Failed("syntax error");
        return Value::Bool(flag);
      }
      case 'n':
        if (!m_reader.ConsumeNull())
          return Failed("syntax error");
        return Value();
      // Whatever is left is tried as a number, including the '\0' that Peek gives at the end of
      // the text.
      default: {
        double number = 0.0;
        if (!m_reader.ReadNumber(number))
          return Failed("syntax error");
        return Value::Number(number);
      }
    }
  }

  std::optional<Value> ParseObject(int depth) {
    if (!m_reader.BeginObject())
      return Failed("syntax error");
    std::vector<Value::Member> members;
    std::string_view name;
    while (m_reader.NextMember(name)) {
      // `name` is only a view, while the key has to live on in the tree.
      std::string key(name);
      auto same = [&key](const Value::Member& member) { return member.first == key; };
      // The comparison is exact, so "a" and "A" may stand side by side. Each new name is checked
      // against all earlier ones, so the cost grows with the square of the member count. Testing
      // before the value is parsed keeps the reported line near the repeated name.
      if (std::any_of(members.begin(), members.end(), same))
        return Failed("member \"" + key + "\" given twice");
      std::optional<Value> value = ParseValue(depth + 1);
      if (!value)
        return std::nullopt;
      members.emplace_back(std::move(key), std::move(*value));
    }
    // The loop also ends on a syntax error; without this test a broken object would pass as a
    // shorter one.
    if (m_reader.Failed())
      return Failed("syntax error");
    return Value::Object(std::move(members));
  }

  std::optional<Value> ParseArray(int depth) {
    if (!m_reader.BeginArray())
      return Failed("syntax error");
    std::vector<Value> items;
    while (m_reader.NextElement()) {
      std::optional<Value> value = ParseValue(depth + 1);
      if (!value)
        return std::nullopt;
      items.push_back(std::move(*value));
    }
    if (m_reader.Failed())
      return Failed("syntax error");
    return Value::Array(std::move(items));
  }

  std::optional<Value> Failed(const std::string& what) {
    Fail(what);
    return std::nullopt;
  }

  std::string_view m_text;
  Reader m_reader;
  std::string m_error;
};

}  // namespace

Value Value::Bool(bool value) {
  Value result;
  result.m_kind = Kind::Bool;
  result.m_bool = value;
  return result;
}

Value Value::Number(double value) {
  Value result;
  result.m_kind = Kind::Number;
  result.m_number = value;
  return result;
}

Value Value::String(std::string value) {
  Value result;
  result.m_kind = Kind::String;
  result.m_string = std::move(value);
  return result;
}

Value Value::Array(std::vector<Value> items) {
  Value result;
  result.m_kind = Kind::Array;
  result.m_items = std::move(items);
  return result;
}

Value Value::Object(std::vector<Member> members) {
  Value result;
  result.m_kind = Kind::Object;
  result.m_members = std::move(members);
  return result;
}

// On a value of another kind the member list is empty, so the result is nullptr and callers need
// not test the kind first.
const Value* Value::Find(std::string_view name) const {
  for (const Member& member : m_members) {
    if (member.first == name)
      return &member.second;
  }
  return nullptr;
}

std::string_view Value::KindName(Kind kind) {
  switch (kind) {
    case Kind::Null:
      return "null";
    case Kind::Bool:
      return "a true/false value";
    case Kind::Number:
      return "a number";
    case Kind::String:
      return "a text";
    case Kind::Array:
      return "a list";
    case Kind::Object:
      return "an object";
  }
  return "a value";
}

std::optional<Value> Value::Parse(std::string_view text, std::string& error) {
  return TreeParser(text).ParseDocument(error);
}

}  // namespace json
