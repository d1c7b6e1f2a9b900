/*
 * Reads the system clock as whole milliseconds since the Unix epoch, ignoring any shift.
 */
#include "devserver/server/ServerClock.h"

#include <chrono>

namespace devserver {

int64_t ServerClock::RealNowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace devserver
