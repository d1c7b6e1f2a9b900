#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace devserver::game {

// The server's one seeded source of draws, so tests can replay a run.
class Rng {
 public:
  explicit Rng(uint64_t seed) : m_engine(seed) {}
  // Uniform in [low, high]; low when high < low.
  int64_t Between(int64_t low, int64_t high);
  // Index drawn by weight; weights <= 0 never win; -1 when nothing can win.
  int Weighted(const std::vector<int64_t>& weights);
  std::string Hex(int bytes);

 private:
  std::mt19937_64 m_engine;
};

}  // namespace devserver::game
