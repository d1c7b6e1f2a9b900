#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace game {

// An exact decimal value as digit strings, so that text formatting rounds on the exact
// decimal value (1,005,000 / 10^6 to two places is 1.01, which a double gets wrong).
class DecimalNumber {
 public:
  static DecimalNumber FromInteger(int64_t value);
  static DecimalNumber FromUnsigned(uint64_t value, bool negative = false);
  // The exact value of the double; nothing for NaN or an infinity.
  static std::optional<DecimalNumber> FromDouble(double value);

  bool IsNegative() const { return m_negative && !IsZero(); }
  bool IsZero() const;
  // "0" is kept as "" so that optional digit placeholders can drop it.
  const std::string& IntegerDigits() const { return m_integer; }
  const std::string& FractionDigits() const { return m_fraction; }

  // Multiplies by 10^exponent (negative: divides).
  void ScaleByPowerOfTen(int exponent);
  // Rounds half away from zero to `decimals` fraction digits; pads with zeros to exactly
  // that many.
  void Round(int decimals);

 private:
  void Normalize();

  bool m_negative = false;
  std::string m_integer;   // no leading zeros
  std::string m_fraction;  // may end in zeros
};

}  // namespace game
