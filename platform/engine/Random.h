#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The one seedable source of random draws, with the engine's range conventions:
// integer ranges exclude the maximum, float ranges include both ends.
class Random {
 public:
  explicit Random(uint32_t seed = 5489u) : m_generator(seed) {}

  void Seed(uint32_t seed) { m_generator.seed(seed); }

  // [minInclusive, maxExclusive); min when equal; (max, min] when reversed.
  int32_t Range(int32_t minInclusive, int32_t maxExclusive);
  // [min, max], either order.
  float Range(float min, float max);
  // [0, 1].
  float Value();
  uint32_t NextUInt32() { return static_cast<uint32_t>(m_generator()); }

 private:
  uint32_t Below(uint32_t bound);

  std::mt19937 m_generator;
};

}  // namespace engine
