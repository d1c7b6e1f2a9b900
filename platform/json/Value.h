#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace json {

// A parsed JSON document for hand-written files (templates, content checks), where members
// keep their order and a repeated member name is an error rather than a silent overwrite.
// Server replies use the pull reader instead: a tree costs too much for them.
class Value {
 public:
  enum class Kind { Null, Bool, Number, String, Array, Object };
  using Member = std::pair<std::string, Value>;

  Value() = default;
  static Value Bool(bool value);
  static Value Number(double value);
  static Value String(std::string value);
  static Value Array(std::vector<Value> items);
  static Value Object(std::vector<Member> members);

  Kind GetKind() const { return m_kind; }
  bool IsNull() const { return m_kind == Kind::Null; }
  bool IsBool() const { return m_kind == Kind::Bool; }
  bool IsNumber() const { return m_kind == Kind::Number; }
  bool IsString() const { return m_kind == Kind::String; }
  bool IsArray() const { return m_kind == Kind::Array; }
  bool IsObject() const { return m_kind == Kind::Object; }

  bool AsBool() const { return m_bool; }
  double AsNumber() const { return m_number; }
  const std::string& AsString() const { return m_string; }
  const std::vector<Value>& Items() const { return m_items; }
  const std::vector<Member>& Members() const { return m_members; }
  // The member of an object by exact name, or nullptr.
  const Value* Find(std::string_view name) const;

  // "a number", "an object", ... for error messages.
  static std::string_view KindName(Kind kind);

  // The whole text as one value; on failure nothing, and `error` says what and on which line.
  static std::optional<Value> Parse(std::string_view text, std::string& error);

 private:
  Kind m_kind = Kind::Null;
  bool m_bool = false;
  double m_number = 0.0;
  std::string m_string;
  std::vector<Value> m_items;
  std::vector<Member> m_members;
};

}  // namespace json
