/*
 * Derives bounded integers and floats from the generator's 32-bit draws. Integer ranges go through
 * Below, which may use several draws, so the number consumed per call is not fixed.
 */
#include "platform/engine/Random.h"

namespace engine {

uint32_t Random::Below(uint32_t bound) {
  // Lemire's multiply-and-reject: unbiased and independent of the library's distributions.
  uint64_t product = static_cast<uint64_t>(NextUInt32()) * bound;
  auto low = static_cast<uint32_t>(product);
  if (low < bound) {
    // Unsigned negation makes this 2^32 mod bound: for bound 6 it is 4, so low words 0 to 3 are
    // redrawn.
    const uint32_t threshold = static_cast<uint32_t>(-bound) % bound;
    while (low < threshold) {
      product = static_cast<uint64_t>(NextUInt32()) * bound;
      low = static_cast<uint32_t>(product);
    }
  }
  return static_cast<uint32_t>(product >> 32);
}

int32_t Random::Range(int32_t minInclusive, int32_t maxExclusive) {
  if (minInclusive == maxExclusive)
    return minInclusive;
  if (minInclusive < maxExclusive) {
    const auto span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return static_cast<int32_t>(minInclusive + static_cast<int64_t>(Below(span)));
  }
  // Reversed bounds: (max, min], mirroring the forward case.
  const auto span = static_cast<uint32_t>(static_cast<int64_t>(minInclusive) - maxExclusive);
  // Range(5, 2) has span 3 and yields 5, 4 or 3.
  return static_cast<int32_t>(minInclusive - static_cast<int64_t>(Below(span)));
}

float Random::Value() {
  // Dividing by the largest 24-bit value, which a float holds exactly, makes 1.0 reachable.
  constexpr float kTop = static_cast<float>((1u << 24) - 1u);
  return static_cast<float>(NextUInt32() >> 8) / kTop;
}

float Random::Range(float min, float max) {
  return min + (max - min) * Value();
}

}  // namespace engine
