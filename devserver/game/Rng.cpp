/*
 * Draws numbers, weighted indexes and hex text from one engine. Every draw advances that shared
 * state, so a replay needs the same seed and the same calls in the same order.
 */
#include "devserver/game/Rng.h"

#include <string>

namespace devserver::game {

int64_t Rng::Between(int64_t low, int64_t high) {
  if (high <= low)
    return low;
  std::uniform_int_distribution<int64_t> dist(low, high);
  return dist(m_engine);
}

int Rng::Weighted(const std::vector<int64_t>& weights) {
  int64_t total = 0;
  for (int64_t w : weights)
    total += w > 0 ? w : 0;
  if (total <= 0)
    return -1;
  // Walks the weights until the draw falls inside one. With {3, 0, 2} the draw is 0 to 4: 0 to 2
  // picks index 0, and 3 becomes 0 after the subtraction and picks index 2.
  int64_t draw = Between(0, total - 1);
  for (size_t i = 0; i < weights.size(); ++i) {
    if (weights[i] <= 0)
      continue;
    if (draw < weights[i])
      return static_cast<int>(i);
    draw -= weights[i];
  }
  return -1;
}

std::string Rng::Hex(int bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < bytes; ++i) {
    const auto byte = static_cast<unsigned>(Between(0, 255));
    out.push_back(kDigits[byte >> 4]);
    out.push_back(kDigits[byte & 15]);
  }
  return out;
}

}  // namespace devserver::game
