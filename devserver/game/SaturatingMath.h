#pragma once

#include <cstdint>
#include <limits>

namespace devserver::game {

// 64-bit arithmetic that stays at the type's limits instead of overflowing, as the client's
// does: admin credits and table payouts can be anything, and signed overflow is undefined.
class SaturatingMath {
 public:
  static int64_t Add(int64_t a, int64_t b) {
    int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum))
      return sum;
    return b > 0 ? kMax : kMin;
  }

  static int64_t Multiply(int64_t a, int64_t b) {
    int64_t product = 0;
    if (!__builtin_mul_overflow(a, b, &product))
      return product;
    return (a < 0) == (b < 0) ? kMax : kMin;
  }

 private:
  static constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  static constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
};

}  // namespace devserver::game
