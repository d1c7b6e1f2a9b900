#pragma once

#include <cstdint>

namespace net {

// The HTTP transfers of the whole process, counted from send to the end of their completion,
// for timing reports (which part of a run waited on a server).
class RoundTrips {
 public:
  static void Began();
  static void Ended();
  static int64_t InFlight();
  // Every transfer begun since the process started.
  static uint64_t Begun();
};

}  // namespace net
