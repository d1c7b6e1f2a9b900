#include "platform/net/RoundTrips.h"

#include <atomic>

namespace net {

namespace {

std::atomic<int64_t> g_inFlight{0};
std::atomic<uint64_t> g_begun{0};

}  // namespace

void RoundTrips::Began() {
  g_inFlight.fetch_add(1, std::memory_order_relaxed);
  g_begun.fetch_add(1, std::memory_order_relaxed);
}

void RoundTrips::Ended() {
  g_inFlight.fetch_sub(1, std::memory_order_relaxed);
}

int64_t RoundTrips::InFlight() {
  return g_inFlight.load(std::memory_order_relaxed);
}

uint64_t RoundTrips::Begun() {
  return g_begun.load(std::memory_order_relaxed);
}

}  // namespace net
