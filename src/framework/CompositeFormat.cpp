/*
 * Expands numbered placeholders in a text with the given arguments. Format scans from left to
 * right, copies plain characters and hands each opening brace to ParseItem. FormatValue then turns
 * the chosen argument into text, either in its default form or through DecimalNumber and
 * NumberFormat, and Align pads the result. Failure travels as an empty optional from any of these
 * steps back to Format, which copies the source characters instead.
 */
#include "src/framework/CompositeFormat.h"

#include <cctype>
#include <charconv>
#include <limits>
#include <optional>
#include <type_traits>
#include <variant>

#include "src/framework/DecimalNumber.h"
#include "src/framework/NumberFormat.h"

namespace game {

namespace {

// Six digits keep the value at 999999 or less, so std::stoi cannot overflow in ReadNumber.
constexpr size_t kMaxIndexDigits = 6;
constexpr int kMaxAlignment = 1000;

struct Item {
  size_t index = 0;
  int alignment = 0;
  std::string_view pattern;
  size_t end = 0;  // one past the closing brace
};

// Reads up to maxDigits digits and moves i past them. A longer run is refused, not cut short: with
// a limit of 6, "1234567" fails at its seventh digit.
bool ReadNumber(std::string_view text, size_t& i, size_t maxDigits, int& value) {
  const size_t start = i;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) &&
         i - start < maxDigits)
    ++i;
  if (i == start || (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))))
    return false;
  value = std::stoi(std::string(text.substr(start, i - start)));
  return true;
}

void SkipSpaces(std::string_view text, size_t& i) {
  while (i < text.size() && text[i] == ' ')
    ++i;
}

// Parses "{index[,alignment][:pattern]}" at `open`; nothing when it is malformed.
std::optional<Item> ParseItem(std::string_view text, size_t open) {
  Item item;
  size_t i = open + 1;
  int index = 0;
  if (!ReadNumber(text, i, kMaxIndexDigits, index))
    return std::nullopt;
  item.index = static_cast<size_t>(index);
  SkipSpaces(text, i);
  if (i < text.size() && text[i] == ',') {
    ++i;
    SkipSpaces(text, i);
    // A minus sign asks for left alignment and is kept as a negative width: ",-5" pads on the
    // right, ",5" on the left.
    const bool left = i < text.size() && text[i] == '-';
    if (left)
      ++i;
    int width = 0;
    // Four digits admit up to 9999, so the limit of 1000 needs its own test; it stops a text from
    // demanding huge padding.
    if (!ReadNumber(text, i, 4, width) || width > kMaxAlignment)
      return std::nullopt;
    item.alignment = left ? -width : width;
    SkipSpaces(text, i);
  }
  if (i < text.size() && text[i] == ':') {
    const size_t close = text.find('}', i + 1);
    const size_t nextOpen = text.find('{', i + 1);
    // A second opening brace before the closing one makes the item malformed. In "{0:{1}" the
    // first brace is then copied as text and "{1}" still gets its own turn. Without a further
    // brace, nextOpen is npos, the largest value, and the test passes.
    if (close == std::string_view::npos || nextOpen < close)
      return std::nullopt;
    item.pattern = text.substr(i + 1, close - i - 1);
    i = close;
  }
  if (i >= text.size() || text[i] != '}')
    return std::nullopt;
  item.end = i + 1;
  return item;
}

std::string DefaultText(const FormatArg& arg) {
  return std::visit(
      [&](const auto& value) -> std::string {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, std::string>) {
          return value;
        } else if constexpr (std::is_same_v<T, bool>) {
          return value ? "True" : "False";
        } else if constexpr (std::is_same_v<T, double>) {
          // Handled by hand because std::to_chars would write "nan" and "inf". Only NaN differs
          // from itself.
          if (value != value)
            return "NaN";
          if (value == std::numeric_limits<double>::infinity())
            return "Infinity";
          if (value == -std::numeric_limits<double>::infinity())
            return "-Infinity";
          // to_chars gives the shortest text that reads back to the same value. A single is
          // narrowed first, since 0.1f widened to double would otherwise print as
          // 0.10000000149011612.
          char buffer[64];
          const auto result = arg.IsSingle() ? std::to_chars(buffer, buffer + sizeof buffer,
                                                             static_cast<float>(value))
                                             : std::to_chars(buffer, buffer + sizeof buffer, value);
          return std::string(buffer, result.ptr);
        } else {
          return std::to_string(value);
        }
      },
      arg.Get());
}

// Gives nothing for texts and bools, which have no decimal form. isInteger tells
// NumberFormat::Standard whether the argument was of an integer type, not whether its value is
// whole.
std::optional<DecimalNumber> AsDecimal(const FormatArg& arg, bool& isInteger) {
  isInteger = true;
  if (const auto* value = std::get_if<int64_t>(&arg.Get()))
    return DecimalNumber::FromInteger(*value);
  if (const auto* value = std::get_if<uint64_t>(&arg.Get()))
    return DecimalNumber::FromUnsigned(*value);
  isInteger = false;
  if (const auto* value = std::get_if<double>(&arg.Get()))
    return DecimalNumber::FromDouble(*value);
  return std::nullopt;
}

// Pads with spaces but never truncates. "42" becomes "   42" at width 5 and "42   " at -5. Width
// is compared with the byte count.
std::string Align(std::string text, int alignment) {
  const size_t width = static_cast<size_t>(alignment < 0 ? -alignment : alignment);
  if (text.size() >= width)
    return text;
  const std::string padding(width - text.size(), ' ');
  return alignment < 0 ? text + padding : padding + text;
}

}  // namespace

std::optional<std::string> CompositeFormat::FormatValue(const FormatArg& arg,
                                                        std::string_view pattern) {
  if (pattern.empty())
    return DefaultText(arg);
  bool isInteger = false;
  const auto number = AsDecimal(arg, isInteger);
  if (!number)
    return DefaultText(arg);  // texts and bools ignore patterns; NaN prints its name
  if (NumberFormat::IsStandard(pattern)) {
    // A bare G means the default form; G with digits goes on to NumberFormat.
    if (pattern.size() == 1 && (pattern[0] == 'G' || pattern[0] == 'g'))
      return DefaultText(arg);
    return NumberFormat::Standard(*number, pattern, isInteger);
  }
  return NumberFormat::Custom(*number, pattern);
}

std::string CompositeFormat::Format(std::string_view format, std::span<const FormatArg> args) {
  std::string out;
  out.reserve(format.size());
  size_t i = 0;
  while (i < format.size()) {
    const char c = format[i];
    // Tested before items, so "{{0}}" yields "{0}" and no argument is looked up. A lone closing
    // brace falls through as plain text.
    if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
      out += c;  // "{{" and "}}" are the braces themselves
      i += 2;
      continue;
    }
    if (c != '{') {
      out += c;
      ++i;
      continue;
    }
    const auto item = ParseItem(format, i);
    std::optional<std::string> text;
    if (item && item->index < args.size())
      text = FormatValue(args[item->index], item->pattern);
    if (!text) {
      // Kept as written: a malformed item gives back its brace and scanning goes on.
      const size_t end = item ? item->end : i + 1;
      out.append(format.substr(i, end - i));
      i = end;
      continue;
    }
    out += Align(std::move(*text), item->alignment);
    i = item->end;
  }
  return out;
}

}  // namespace game
