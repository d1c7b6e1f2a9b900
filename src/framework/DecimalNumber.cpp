/*
 * Holds a number as a sign and two digit strings, so scaling moves digits across the point and
 * rounding carries by hand, with no binary error. The factories build the strings;
 * ScaleByPowerOfTen and Round then edit them in place. Normalize follows each step that can leave
 * leading zeros in the integer part, which IsZero relies on.
 */
#include "src/framework/DecimalNumber.h"

#include <cmath>
#include <cstdio>

namespace game {

DecimalNumber DecimalNumber::FromInteger(int64_t value) {
  // The magnitude in unsigned arithmetic: negating INT64_MIN is undefined.
  const uint64_t magnitude =
      value < 0 ? uint64_t{0} - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  return FromUnsigned(magnitude, value < 0);
}

DecimalNumber DecimalNumber::FromUnsigned(uint64_t value, bool negative) {
  DecimalNumber number;
  number.m_negative = negative;
  number.m_integer = std::to_string(value);
  number.Normalize();
  return number;
}

std::optional<DecimalNumber> DecimalNumber::FromDouble(double value) {
  if (!std::isfinite(value))
    return std::nullopt;
  // glibc prints the exact binary value; 1074 places cover the smallest subnormal.
  char buffer[1500];
  // The largest double has 309 integer digits, so with the point and 1074 places the text needs
  // 1384 characters and fits. The sign is stored apart from the digits.
  const int length = std::snprintf(buffer, sizeof buffer, "%.1074f", std::fabs(value));
  if (length <= 0 || static_cast<size_t>(length) >= sizeof buffer)
    return std::nullopt;
  const std::string text(buffer, static_cast<size_t>(length));
  const size_t point = text.find('.');
  DecimalNumber number;
  number.m_negative = std::signbit(value);
  number.m_integer = text.substr(0, point);
  number.m_fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
  const size_t lastDigit = number.m_fraction.find_last_not_of('0');
  number.m_fraction.resize(lastDigit == std::string::npos ? 0 : lastDigit + 1);
  number.Normalize();
  return number;
}

bool DecimalNumber::IsZero() const {
  return m_integer.empty() && m_fraction.find_first_not_of('0') == std::string::npos;
}

void DecimalNumber::ScaleByPowerOfTen(int exponent) {
  if (exponent > 0) {
    const size_t shift = static_cast<size_t>(exponent);
    if (m_fraction.size() < shift)
      m_fraction.append(shift - m_fraction.size(), '0');
    // 12.345 scaled by 2 moves "34" over and becomes 1234.5.
    m_integer += m_fraction.substr(0, shift);
    m_fraction.erase(0, shift);
  } else if (exponent < 0) {
    const size_t shift = static_cast<size_t>(-exponent);
    if (m_integer.size() < shift)
      m_integer.insert(0, shift - m_integer.size(), '0');
    // 12.5 scaled by -3 is first padded to 012, then all three digits move, leaving an empty
    // integer part and the fraction 0125.
    m_fraction.insert(0, m_integer.substr(m_integer.size() - shift));
    m_integer.erase(m_integer.size() - shift);
  }
  Normalize();
}

void DecimalNumber::Round(int decimals) {
  const size_t keep = decimals < 0 ? 0 : static_cast<size_t>(decimals);
  if (m_fraction.size() <= keep) {
    m_fraction.append(keep - m_fraction.size(), '0');
    return;
  }
  // The digits are exact, so the first dropped one alone tells whether the rest is at least half.
  const bool roundUp = m_fraction[keep] >= '5';
  m_fraction.resize(keep);
  if (!roundUp)
    return;
  // Add one unit in the last kept place, carrying through the fraction into the integer.
  std::string digits = m_integer + m_fraction;
  size_t index = digits.size();
  while (index > 0) {
    --index;
    if (digits[index] != '9') {
      ++digits[index];
      break;
    }
    digits[index] = '0';
    if (index == 0)
      digits.insert(0, "1");
  }
  // Nothing is left to carry into when a value below 1 is rounded to no places: 0.5 becomes 1. A
  // run of nines is handled in the loop, where 9.99 to one place goes from 99 to 100 and splits
  // into 10.0.
  if (digits.empty())
    digits = "1";
  m_integer = digits.substr(0, digits.size() - keep);
  m_fraction = digits.substr(digits.size() - keep);
  Normalize();
}

void DecimalNumber::Normalize() {
  const size_t first = m_integer.find_first_not_of('0');
  m_integer.erase(0, first == std::string::npos ? m_integer.size() : first);
}

}  // namespace game
