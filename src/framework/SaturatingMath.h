#pragma once

#include <cstdint>
#include <limits>

namespace game {

// 64-bit sums that stay at the type's limits instead of overflowing: balances and clock
// offsets are fed by the server, and signed overflow is undefined.
class SaturatingMath {
 public:
  static int64_t Add(int64_t a, int64_t b) {
    int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum))
      return sum;
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  }

  static int64_t Subtract(int64_t a, int64_t b) {
    int64_t difference = 0;
    if (!__builtin_sub_overflow(a, b, &difference))
      return difference;
    return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  }
};

}  // namespace game
