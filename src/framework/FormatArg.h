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
  template <std::integral T>
  FormatArg(T value) {  // NOLINT: arguments convert implicitly, like boxed values
    if constexpr (std::is_same_v<T, bool>) {
      m_value = value;
    } else if constexpr (std::is_signed_v<T>) {
      m_value = static_cast<int64_t>(value);
    } else {
      m_value = static_cast<uint64_t>(value);
    }
  }
  template <std::floating_point T>
  FormatArg(T value) : m_value(static_cast<double>(value)), m_single(sizeof(T) == sizeof(float)) {}
  FormatArg(const char* text) : m_value(std::string(text == nullptr ? "" : text)) {}  // NOLINT
  FormatArg(std::string text) : m_value(std::move(text)) {}                           // NOLINT
  FormatArg(std::string_view text) : m_value(std::string(text)) {}                    // NOLINT

  using Value = std::variant<int64_t, uint64_t, double, bool, std::string>;
  const Value& Get() const { return m_value; }
  bool IsSingle() const { return m_single; }

 private:
  Value m_value;
  bool m_single = false;
};

}  // namespace game
