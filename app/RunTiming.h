#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace app {

// Where a run's wall time went, frame by frame: the frames' own work (and the set-up before
// the first, from the moment the process was made, the dynamic loader's work included), the
// idle time while a server round trip was under way, and the idle time with none, which is
// what the game imposed on itself (timed waits, paced loops, animations).
class RunTiming {
 public:
  using Clock = std::chrono::steady_clock;

  void FrameStarted(Clock::time_point now = Clock::now());
  void FrameWorked(Clock::time_point now = Clock::now());

  double OwnMs() const { return m_ownMs; }
  // The CPU time of the same: the process's before the first frame, the main thread's in the
  // frames. Where other programs share the processor this is the steadier figure; wall time
  // above it was spent waiting for a processor.
  double OwnCpuMs() const { return m_ownCpuMs; }
  // The part of OwnMs spent before this program's first timing initialiser ran: the dynamic
  // loader's mapping and binding, and any initialiser that ran earlier.
  double LoaderMs() const { return m_loaderMs; }
  double RoundTripMs() const { return m_roundTripMs; }
  double ImposedWaitMs() const { return m_imposedWaitMs; }
  // "timing: N frames, T ms since the process started: own ... (CPU ...), round trips ...,
  // imposed waits ...; of own, loading the program ..."
  std::string Report() const;

 private:
  static double Ms(Clock::duration duration);

  bool m_started = false;
  Clock::time_point m_frameStart;
  double m_frameStartCpuMs = 0;
  Clock::time_point m_workEnd;
  bool m_tripUnderWay = false;
  uint64_t m_begunAtWorkEnd = 0;
  long m_frames = 0;
  double m_loaderMs = 0;
  double m_ownMs = 0;
  double m_ownCpuMs = 0;
  double m_roundTripMs = 0;
  double m_imposedWaitMs = 0;
};

}  // namespace app
