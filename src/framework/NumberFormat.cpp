/*
 * Turns a decimal number into text by one of two kinds of pattern. Standard takes a letter with an
 * optional precision. Custom has ParseCustom break the pattern into literals, place counts and
 * scaling, then applies them to the number. Scaling comes before rounding, and digits and sign are
 * read last, so they belong to the same value. Both give nothing for a pattern they refuse.
 */
#include "src/framework/NumberFormat.h"

#include <cctype>
#include <vector>

namespace game {

namespace {

constexpr int kMaxPrecision = 99;  // texts come from data: no pattern may ask for megabytes

// Callers pass the value after any rounding, so that the sign fits the digits printed beside it.
std::string Sign(const DecimalNumber& rounded) {
  return rounded.IsNegative() ? "-" : "";
}

std::string WithFraction(const std::string& integer, const std::string& fraction) {
  return fraction.empty() ? integer : integer + "." + fraction;
}

// Adds leading zeros but never cuts: "7" with a minimum of 3 becomes "007", while "1234" stays as
// it is.
std::string Padded(const std::string& digits, size_t minimum) {
  return digits.size() >= minimum ? digits : std::string(minimum - digits.size(), '0') + digits;
}

}  // namespace

// True does not mean that Standard accepts the pattern: "X" and "N100" pass here and are refused
// there.
bool NumberFormat::IsStandard(std::string_view format) {
  if (format.empty() || !std::isalpha(static_cast<unsigned char>(format[0])))
    return false;
  for (size_t i = 1; i < format.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(format[i])))
      return false;
  }
  return true;
}

std::string NumberFormat::Group(const std::string& digits) {
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits left are a multiple of three: "1234567" gets one before
    // index 1 (6 left) and index 4 (3 left), giving "1,234,567". The test on i keeps "123" from
    // starting with a comma.
    if (i > 0 && (digits.size() - i) % 3 == 0)
      grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

std::optional<std::string> NumberFormat::Standard(const DecimalNumber& number,
                                                  std::string_view format, bool isInteger) {
  // Three characters leave at most two digits of precision, so stoi below cannot overflow.
  if (!IsStandard(format) || format.size() > 3)
    return std::nullopt;
  const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(format[0])));
  const bool hasPrecision = format.size() > 1;
  const int precision = hasPrecision ? std::stoi(std::string(format.substr(1))) : 2;
  if (precision > kMaxPrecision)
    return std::nullopt;
  DecimalNumber rounded = number;
  switch (kind) {
    case 'N':
      rounded.Round(precision);
      return Sign(rounded) +
             WithFraction(Group(Padded(rounded.IntegerDigits(), 1)), rounded.FractionDigits());
    case 'F':
      rounded.Round(precision);
      return Sign(rounded) +
             WithFraction(Padded(rounded.IntegerDigits(), 1), rounded.FractionDigits());
    case 'P':
      // Scaled before rounding, so the precision counts places of the percentage: 0.125 with "P0"
      // becomes 12.5, then 13, and prints "13%".
      rounded.ScaleByPowerOfTen(2);
      rounded.Round(precision);
      return Sign(rounded) +
             WithFraction(Group(Padded(rounded.IntegerDigits(), 1)), rounded.FractionDigits()) +
             "%";
    case 'D': {
      if (!isInteger)
        return std::nullopt;
      // For "D" the precision is a minimum count of integer digits, so the default of 2 must not
      // apply: 7 gives "7" with "D" and "007" with "D3".
      const size_t minimum = hasPrecision ? static_cast<size_t>(precision) : 1;
      return Sign(rounded) + Padded(rounded.IntegerDigits(), minimum);
    }
    default:
      return std::nullopt;
  }
}

namespace {

struct CustomPattern {
  std::string prefix;
  std::string suffix;
  size_t integerPlaces = 0;    // '0' and '#' before the point
  size_t minimumInteger = 0;   // places from the first '0' to the point
  size_t fractionPlaces = 0;   // '0' and '#' after the point
  size_t minimumFraction = 0;  // places up to the last '0' after the point
  bool grouping = false;
  // Each one divides by 1,000.
  int scalingCommas = 0;
  // Each one multiplies by 100 and also stays in the text as a literal.
  int percents = 0;
};

// Reads a quoted or escaped literal starting at `i`; appends it and moves `i` past it.
bool ReadLiteral(std::string_view pattern, size_t& i, std::string& out) {
  const char c = pattern[i];
  if (c == '\\') {
    if (i + 1 < pattern.size())
      out += pattern[i + 1];
    // A backslash at the very end adds nothing and moves the index past the size, which the
    // caller's loop condition allows for.
    i += 2;
    return true;
  }
  if (c == '\'' || c == '"') {
    const size_t end = pattern.find(c, i + 1);
    if (end == std::string_view::npos)
      return false;
    out.append(pattern.substr(i + 1, end - i - 1));
    i = end + 1;
    return true;
  }
  return false;
}

// Walks the pattern once. Commas are held in pendingCommas because their meaning depends on what
// follows: another integer place makes them grouping, the point or the end makes them scaling.
// "#,0" groups; "0,," divides by 1,000,000.
std::optional<CustomPattern> ParseCustom(std::string_view pattern) {
  CustomPattern parsed;
  bool seenPlace = false;
  bool afterPoint = false;
  bool seenZero = false;
  int pendingCommas = 0;
  size_t placesSinceFirstZero = 0;
  for (size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    // Literals go to the prefix until the first digit place or the point, and to the suffix from
    // then on.
    std::string& literal = seenPlace || afterPoint ? parsed.suffix : parsed.prefix;
    if (c == '0' || c == '#') {
      if (afterPoint) {
        ++parsed.fractionPlaces;
        if (c == '0')
          parsed.minimumFraction = parsed.fractionPlaces;
      } else {
        if (pendingCommas > 0 && seenPlace)
          parsed.grouping = true;
        pendingCommas = 0;
        ++parsed.integerPlaces;
        seenZero = seenZero || c == '0';
        // Once a '0' was seen, a later '#' counts towards the minimum too: "#0#" has three places
        // and a minimum of two.
        if (seenZero)
          ++placesSinceFirstZero;
      }
      seenPlace = true;
      ++i;
    } else if (c == '.' && !afterPoint) {
      afterPoint = true;
      // Commas with no digit place before them scale nothing.
      parsed.scalingCommas = seenPlace ? pendingCommas : 0;
      pendingCommas = 0;
      ++i;
    } else if (c == ',') {
      if (!afterPoint)
        ++pendingCommas;
      ++i;
    } else if (c == '%') {
      ++parsed.percents;
      literal += '%';
      ++i;
    } else if ((c == 'E' || c == 'e') && i + 1 < pattern.size() &&
               (pattern[i + 1] == '0' || pattern[i + 1] == '+' || pattern[i + 1] == '-')) {
      return std::nullopt;  // scientific notation: not used by the game's texts
    } else if (c == ';') {
      break;  // sections for negatives and zero: only the first is used
    } else if (c == '\\' || c == '\'' || c == '"') {
      if (!ReadLiteral(pattern, i, literal))
        return std::nullopt;
    } else {
      literal += c;
      ++i;
    }
  }
  // Without a point, the commas still pending at the end are the scaling ones.
  if (!afterPoint)
    parsed.scalingCommas = seenPlace ? pendingCommas : 0;
  parsed.minimumInteger = placesSinceFirstZero;
  if (!seenPlace)
    return std::nullopt;
  return parsed;
}

}  // namespace

std::optional<std::string> NumberFormat::Custom(DecimalNumber number, std::string_view pattern) {
  const auto parsed = ParseCustom(pattern);
  if (!parsed || parsed->fractionPlaces > kMaxPrecision || parsed->integerPlaces > kMaxPrecision)
    return std::nullopt;
  // "##,.#K" has one scaling comma, so 1234567 becomes 1234.567, rounds to 1234.6 and prints
  // "1234.6K".
  number.ScaleByPowerOfTen(2 * parsed->percents - 3 * parsed->scalingCommas);
  number.Round(static_cast<int>(parsed->fractionPlaces));
  std::string fraction = number.FractionDigits();
  // Drops zeros that only '#' places asked for: "0.0#" keeps at least one digit, so a fraction of
  // "50" becomes "5".
  while (fraction.size() > parsed->minimumFraction && fraction.back() == '0')
    fraction.pop_back();
  std::string integer = Padded(number.IntegerDigits(), parsed->minimumInteger);
  // Grouping follows padding so that the added zeros are grouped as well: 12 with "0,000" gives
  // "0,012".
  if (parsed->grouping)
    integer = Group(integer);
  // The sign stands before the prefix: -5 with "$0" prints "-$5".
  return Sign(number) + parsed->prefix + WithFraction(integer, fraction) + parsed->suffix;
}

}  // namespace game
