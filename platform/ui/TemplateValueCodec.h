#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/json/Value.h"
#include "platform/ui/UiMath.h"

namespace ui {

// How a property's C++ type is written in a template file, read strictly: each reader returns
// an error message ("expected a number") or an empty text.
template <class V>
struct TemplateValueCodec;

template <>
struct TemplateValueCodec<bool> {
  static std::string Read(const json::Value& value, bool& out);
  static std::string Show(bool value);
};

template <>
struct TemplateValueCodec<float> {
  static std::string Read(const json::Value& value, float& out);
  static std::string Show(float value);
};

template <>
struct TemplateValueCodec<int> {
  static std::string Read(const json::Value& value, int& out);
  static std::string Show(int value);
};

template <>
struct TemplateValueCodec<std::string> {
  static std::string Read(const json::Value& value, std::string& out);
  static std::string Show(const std::string& value);
};

// [x, y]
template <>
struct TemplateValueCodec<Vector2> {
  static std::string Read(const json::Value& value, Vector2& out);
  static std::string Show(Vector2 value);
};

// "#RRGGBB", "#RRGGBBAA", or [r, g, b] / [r, g, b, a] in 0..1.
template <>
struct TemplateValueCodec<Color> {
  static std::string Read(const json::Value& value, Color& out);
  static std::string Show(Color value);
};

template <>
struct TemplateValueCodec<std::vector<std::string>> {
  static std::string Read(const json::Value& value, std::vector<std::string>& out);
  static std::string Show(const std::vector<std::string>& value);
};

// An enumeration by the names a template uses for it.
template <class E>
using EnumNameTable = std::vector<std::pair<std::string, E>>;

template <class E>
std::string ReadEnum(const json::Value& value, const EnumNameTable<E>& names, E& out) {
  if (value.IsString()) {
    for (const auto& [name, enumValue] : names) {
      if (name == value.AsString()) {
        out = enumValue;
        return {};
      }
    }
  }
  std::string allowed;
  for (const auto& entry : names)
    allowed += (allowed.empty() ? "" : ", ") + entry.first;
  return "expected one of " + allowed;
}

template <class E>
std::string ShowEnum(E value, const EnumNameTable<E>& names) {
  for (const auto& [name, enumValue] : names) {
    if (enumValue == value)
      return name;
  }
  return std::to_string(static_cast<int>(value));
}

// "expected a number, found a text"
std::string KindMismatch(std::string_view expected, const json::Value& found);

}  // namespace ui
