#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace game {

// One argument of a composite format: an integer, a floating-point number, a bool or a
// text. Single precision is remembered so that its default text is the float's own.
class FormatArg {
 public:
  using Value = std::variant<int64_t, uint64_t, double, bool, std::string>;

  // The value is built in place rather than assigned over a default: g++ 12 with the
  // sanitizers otherwise warns that the text alternative may be freed uninitialized.
  template <std::integral T>
  FormatArg(T value)
      : m_value(Box(value)) {}  // NOLINT: arguments convert implicitly, like boxed values
  template <std::floating_point T>
  FormatArg(T value) : m_value(static_cast<double>(value)), m_single(sizeof(T) == sizeof(float)) {}
  FormatArg(const char* text) : m_value(std::string(text == nullptr ? "" : text)) {}  // NOLINT
  FormatArg(std::string text) : m_value(std::move(text)) {}                           // NOLINT
  FormatArg(std::string_view text) : m_value(std::string(text)) {}                    // NOLINT

  const Value& Get() const { return m_value; }
  bool IsSingle() const { return m_single; }

 private:
  template <std::integral T>
  static Value Box(T value) {
    if constexpr (std::is_same_v<T, bool>) {
      return Value(std::in_place_type<bool>, value);
    } else if constexpr (std::is_signed_v<T>) {
      return Value(std::in_place_type<int64_t>, value);
    } else {
      return Value(std::in_place_type<uint64_t>, value);
    }
  }

  Value m_value;
  bool m_single = false;
};

}  // namespace game
