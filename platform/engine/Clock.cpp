/*
 * Reads the system's clocks in milliseconds: whole UTC time, and fractional steady time that
 * setting the system clock does not disturb.
 */
#include "platform/engine/Clock.h"

#include <chrono>

namespace engine {

int64_t SystemClock::UtcNowMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

double SystemClock::MonotonicMs() const {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace engine
